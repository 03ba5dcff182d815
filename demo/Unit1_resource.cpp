// The stored form of TForm1.
#include "Unit1.h"

// Describes the demo window as constant data, with bounds that count the outer frame, and ties key
// presses to the form's FormKeyDown.
const TFormResource<TForm1> TForm1::Resource = {
    .Name = "Form1",
    .Left = 193,
    .Top = 169,
    .Width = 870,
    .Height = 500,
    .Caption = "Form1",
    .Color = clBtnFace,
    .Font = {.Charset = DEFAULT_CHARSET, .Color = clWindowText, .Height = -11, .Name = "MS Sans Serif", .Style = 0},
    .KeyPreview = true,
    .OldCreateOrder = false,
    .OnKeyDown = &TForm1::FormKeyDown,
    .PixelsPerInch = 96,
    .TextHeight = 13,
};
