#pragma once

// The kind of a register's field (`Model` of its definition row), which fixes how its values
// are stored, shown and typed.
enum TFieldModel : int {
    fmText = 0,
    fmMemo = 1,
    fmSerial = 2,
    fmDate = 3,
    fmTime = 4,
    fmList = 5,
    fmAttachment = 6,
    fmQrText = 7,
};

// Date and time fields store their values in the stored date-time form.
constexpr bool IsDateOrTime(int model) {
    return model == fmDate || model == fmTime;
}
