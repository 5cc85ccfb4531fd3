#pragma once

// Everything a window unit needs from the toolkit.

#include "toolkit/Application.h"
#include "toolkit/Clipboard.h"
#include "toolkit/ComCtrls.h"
#include "toolkit/Delay.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Form.h"
#include "toolkit/ListView.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/Timer.h"
#include "toolkit/WaitWindow.h"
