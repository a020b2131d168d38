/*
 * Defines the record view's shared globals; editing starts switched off.
 */
#include "view/editor_state.h"

uint16_t EditMode = EDIT_NONE;
int16_t LowNibble = 0;
HWND RecordScroll = 0;
RECT ViewRect = {0, 0, 0, 0};
