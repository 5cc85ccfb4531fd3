#pragma once

// The record window's canvas: the area above the record window's bottom panel that holds every
// control the record window builds for a register's fields, and scrolls when they reach below it.

#include "toolkit/Toolkit.h"

class Tdy96Form : public TForm {
public:
    explicit Tdy96Form(TComponent* owner);

    void FormMouseDown(TObject* Sender, TMouseButton Button, int X, int Y);
};

extern Tdy96Form* dy96Form;
