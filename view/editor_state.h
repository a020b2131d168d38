// The editor's state: the one EditorState of the run, the FileState of the open file,
// and the globals of the record view.
#pragma once

#include "win16.h"

#define RECORD_SIZE 256

#define EDIT_NONE 0
#define EDIT_HEX 1
#define EDIT_STRING 2

#define SEARCH_NONE 0
#define SEARCH_HEX 1
#define SEARCH_STRING 2

typedef struct tagFileState {
  char Path[256];         // file that is open or is to be opened, as given
  int16_t OpenReadOnly;   // open the next file read-only
  int16_t Writable;       // the open file was opened for reading and writing
  OFSTRUCT OpenInfo;      // filled by every open call
  HFILE FileHandle;       // 0 when no file is open
  int16_t CurrentRecord;  // record on screen
  uint16_t RecordCount;   // ceil(FileSize / 256), 1 to 32,768
  int16_t Cursor;         // byte under the cursor, 0 to 255
  uint32_t FileSize;      // size when opened, 1 to 8,388,606
  int16_t Modified;       // RecordBuffer edited since last read or write
  int16_t NotRead;  // the last read of CurrentRecord failed: RecordBuffer holds none of its bytes
  BYTE RecordBuffer[RECORD_SIZE];
  BYTE ReadCopy[RECORD_SIZE];  // the record as it was last read or written, to see other programs'
                               // changes
  char SearchText[256];
  BYTE SearchHex[256];
  int16_t FromBeginning;
  int16_t IgnoreCase;
  uint16_t SearchKind;
  uint16_t SearchTextLen;
  uint16_t SearchHexLen;
} FileState;

typedef struct tagEditorState {
  int16_t Top;
  int16_t Left;
  int16_t Height;
  int16_t Width;
  uint16_t Show;
  FileState Doc;
  int16_t FullName;
  int16_t ReadOnly;
  int16_t TopMost;
  int16_t Warnings;
} EditorState;

extern uint16_t EditMode;
extern int16_t LowNibble;
extern HWND RecordScroll;
extern RECT ViewRect;
