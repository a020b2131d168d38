// The file itself: opening and checking it, reading and writing one record in place, and
// closing it. The file stays open, locked against other programs, while it is shown; its
// length never changes.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "view/main_window.h"
#include "view/view.h"
#include "wapi/wapi.h"

#define MAX_FILE_SIZE 8388606uL

static void ClearOpenInfo(FileState* doc) {
  memset(&doc->OpenInfo, 0, sizeof doc->OpenInfo);
  doc->OpenInfo.cBytes = sizeof doc->OpenInfo;
}

// The error code of the last failed file call, as the open-file record reports it.
static UINT LastFileError(FileState* doc) {
  OpenFile(doc->Path, &doc->OpenInfo, OF_PARSE);
  return doc->OpenInfo.nErrCode;
}

static void CloseHandleOnly(FileState* doc) {
  _lclose(doc->FileHandle);
  doc->FileHandle = 0;
}

static uint16_t LastRecordBytes(const FileState* doc) {
  return static_cast<uint16_t>(doc->FileSize % RECORD_SIZE);
}

int16_t OpenCommand(HWND hwnd, FileState* doc) {
  if (doc->FileHandle != 0 && !CloseSession(hwnd, doc)) return 0;
  doc->OpenReadOnly = Editor->ReadOnly ? 1 : 0;
  if (!GetFile(hwnd, doc->Path, STR_OPEN_FILTER, STR_OPEN_TITLE, &doc->OpenReadOnly)) return 0;
  return OpenSession(hwnd, doc);
}

// The first file dropped is opened as the Open command opens the file chosen: the open
// file is closed first (a changed record is asked about, and a failed save keeps it
// open), and Default to Read Only opens the new one read-only. Further files are left.
int16_t OpenDroppedFile(HWND hwnd, HDROP drop, FileState* doc) {
  char path[MAX_PATH_LENGTH + 1];
  UINT length = DragQueryFile(drop, 0, nullptr, 0);
  if (DragQueryFile(drop, 0xFFFF, nullptr, 0) == 0 || length == 0) {
    DragFinish(drop);
    return 0;
  }
  if (length > MAX_PATH_LENGTH) {
    char shown[MAX_PATH_LENGTH + 1];
    DragQueryFile(drop, 0, shown, sizeof shown);
    DragFinish(drop);
    return WarnPathTooLong(hwnd, shown, length);
  }
  DragQueryFile(drop, 0, path, sizeof path);
  DragFinish(drop);
  if (doc->FileHandle != 0 && !CloseSession(hwnd, doc)) return 0;
  doc->OpenReadOnly = Editor->ReadOnly ? 1 : 0;
  strcpy(doc->Path, path);
  return OpenSession(hwnd, doc);
}

int16_t OpenSession(HWND hwnd, FileState* doc) {
  struct stat info;
  char name[256], title[256], size[256];
  UINT mode;
  if (doc->OpenReadOnly) {
    mode = OF_READ | OF_SHARE_EXCLUSIVE;
    doc->Writable = 0;
  } else {
    if (stat(doc->Path, &info) != 0)
      return WarnBox(hwnd, "Open File", "Can't read information on\rfile '%s'\r\rError Code: %d",
                     doc->Path, errno);
    // Writable means that this user may write the file, whoever owns it, and that the
    // file has a write permission bit at all: root may write any file, but a file that
    // nobody may write is write protected for root too, who is asked, as rm and editors
    // ask.
    if (access(doc->Path, W_OK) == 0 && (info.st_mode & 0222) != 0) {
      mode = OF_READWRITE | OF_SHARE_EXCLUSIVE;
      doc->Writable = 1;
    } else {
      mode = OF_READ | OF_SHARE_EXCLUSIVE;
      doc->Writable = 0;
      if (!AskBox(hwnd, 1, "Open File",
                  "File '%s' is write protected.\r\rWould you like to open it as Read-Only?",
                  doc->Path))
        return 0;
    }
  }
  ClearOpenInfo(doc);
  doc->FileHandle = OpenFile(doc->Path, &doc->OpenInfo, mode);
  if (doc->FileHandle == HFILE_ERROR) {
    doc->FileHandle = 0;
    return WarnBox(hwnd, "Open File", "Error detected opening\rfile '%s'\r\rError Code: %d",
                   doc->Path, doc->OpenInfo.nErrCode);
  }
  LONG length = _llseek(doc->FileHandle, 0, 2);
  if (length == -1) {
    UINT code = LastFileError(doc);
    CloseHandleOnly(doc);
    return WarnBox(hwnd, "Open File", "Can't read EOF mark\ron file '%s'\r\rError Code: %d",
                   doc->Path, code);
  }
  uint32_t bytes = static_cast<uint32_t>(length);
  if (bytes == 0) {
    CloseHandleOnly(doc);
    return WarnBox(hwnd, "Open File",
                   "The file '%s'\rdoes not contain any data.\r\rSize: %lu bytes", doc->Path,
                   bytes);
  }
  if (bytes > MAX_FILE_SIZE) {
    CloseHandleOnly(doc);
    return WarnBox(hwnd, "Open File", "The file '%s' is too large to load.\r\rSize: %s Bytes (%lu)",
                   doc->Path, SizeText(bytes, size), bytes);
  }
  doc->FileSize = bytes;
  doc->RecordCount = static_cast<uint16_t>(bytes / RECORD_SIZE + (bytes % RECORD_SIZE != 0));
  doc->CurrentRecord = 0;
  doc->Cursor = 0;
  EditMode = EDIT_NONE;
  LowNibble = 0;
  if (!FileNameOf(doc->Path, name)) strcpy(name, doc->Path);
  SetItemFmt(hwnd, ID_FILE, "%s", Editor->FullName ? doc->Path : name);
  strcpy(title, name);
  AnsiUpper(title);
  SetTitleFmt(hwnd, "%s - %s", title, "Bytana");
  SetScrollRange(RecordScroll, SB_CTL, 0, doc->RecordCount - 1, FALSE);
  SetScrollPos(RecordScroll, SB_CTL, doc->CurrentRecord, TRUE);
  SetItemFmt(hwnd, ID_MODE, "%s Access", doc->Writable ? "Read / Write" : "Read Only");
  SetItemFmt(hwnd, ID_SIZE, "%s Bytes (%lu) (EOF:0x%06lX)", SizeText(doc->FileSize, size),
             doc->FileSize, doc->FileSize - 1);
  ReadBlock(hwnd, doc);
  InvalidateRect(hwnd, nullptr, FALSE);
  return 1;
}

// The number of bytes of the record that lie in the file: 256, or less for the last one.
static UINT RecordBytes(const FileState* doc, uint16_t record) {
  if (record == doc->RecordCount - 1 && LastRecordBytes(doc) != 0) return LastRecordBytes(doc);
  return RECORD_SIZE;
}

// Reads the bytes of a record that lie in the file into `out` (zeros beyond the end of the
// file). Fewer bytes than the record holds is a failure too: the file was cut meanwhile,
// and the bytes that were not read must not be taken for the record's own. Returns 0 on
// success, else the format of the warning.
static const char* ReadRecordInto(FileState* doc, uint16_t record, BYTE* out) {
  if (_llseek(doc->FileHandle, static_cast<LONG>(record) * RECORD_SIZE, 0) == -1)
    return "Error detected locating block 0x%04X\r\rError Code: %d";
  memset(out, 0, RECORD_SIZE);
  UINT count = RecordBytes(doc, record);
  UINT got = _lread(doc->FileHandle, out, count);
  if (got == HFILE_ERROR || got != count)
    return "Error detected reading from block 0x%04X\r\rError Code: %d";
  return nullptr;
}

// A record whose read failed is marked as not read: its buffer holds none of its bytes, so
// it is shown empty, cannot be edited and is never written, and leaving it asks nothing.
// The next successful read of a record (another record, or Revert) clears the mark.
int16_t ReadBlock(HWND hwnd, FileState* doc) {
  BYTE bytes[RECORD_SIZE];
  if (doc->FileHandle == 0) return 0;
  ClearOpenInfo(doc);
  uint16_t record = static_cast<uint16_t>(doc->CurrentRecord);
  const char* format = ReadRecordInto(doc, record, bytes);
  doc->Modified = 0;
  if (format == nullptr) {
    memcpy(doc->RecordBuffer, bytes, RECORD_SIZE);
    memcpy(doc->ReadCopy, bytes, RECORD_SIZE);
    doc->NotRead = 0;
    return 1;
  }
  UINT code = LastFileError(doc);
  memset(doc->RecordBuffer, 0, RECORD_SIZE);
  memset(doc->ReadCopy, 0, RECORD_SIZE);
  doc->NotRead = 1;
  return WarnBox(hwnd, "Read File Block", format, record, code);
}

// Writes the record as it was read back into its place, at the best the disk allows.
static void PutBackRecord(FileState* doc, uint16_t record, UINT count) {
  if (_llseek(doc->FileHandle, static_cast<LONG>(record) * RECORD_SIZE, 0) == -1) return;
  if (_lwrite(doc->FileHandle, reinterpret_cast<LPCSTR>(doc->ReadCopy), count) != count) return;
  Win16FlushFile(doc->FileHandle);
}

// Before a record is written, it is read again and compared with the copy taken when it
// was read: locks on Linux are advisory, so a program that takes none may have written
// there while the record was shown, and its change is overwritten only when the user says
// so. A record that already holds the bytes to be written has nothing of another's to
// lose (a failed save whose bytes reached the disk leaves it so). A record is written only into a
// file of the size it had when it was opened: a file that another program cut or extended meanwhile
// would otherwise be changed at the wrong place, or grow. Nor is it written when the path no longer
// names the file that is open (another program renamed a new file over it, or deleted it): the
// bytes would go into a file that nobody can reach any more, and the save would look done. A
// written record reaches the disk before the write counts as done.
int16_t WriteBlock(HWND hwnd, FileState* doc) {
  const char* format = "Error detected writing to block 0x%04X\r\rError Code: %d";
  BYTE disk[RECORD_SIZE];
  if (doc->FileHandle == 0 || doc->NotRead) return 0;
  ClearOpenInfo(doc);
  uint16_t record = static_cast<uint16_t>(doc->CurrentRecord);
  if (!Win16IsFileAt(doc->FileHandle, doc->Path))
    return WarnBox(hwnd, "Write File Block",
                   "The file '%s' was replaced or removed since it was opened.\r\r"
                   "Block 0x%04X was not written.",
                   doc->Path, record);
  UINT count = RecordBytes(doc, record);
  LONG length = _llseek(doc->FileHandle, 0, 2);
  if (length == -1) {
    format = "Error detected locating block 0x%04X\r\rError Code: %d";
  } else if (static_cast<uint32_t>(length) != doc->FileSize) {
    return WarnBox(hwnd, "Write File Block",
                   "The size of file '%s' has changed since it was opened.\r\r"
                   "Block 0x%04X was not written.",
                   doc->Path, record);
  } else if (const char* read_format = ReadRecordInto(doc, record, disk)) {
    format = read_format;
  } else if (memcmp(disk, doc->ReadCopy, count) != 0 &&
             memcmp(disk, doc->RecordBuffer, count) != 0 &&
             !AskBox(hwnd, 0, "Write File Block",
                     "Block 0x%04X has been changed by another program since it was read."
                     "\r\rWould you like to overwrite that change?",
                     record)) {
    return 0;
  } else if (_llseek(doc->FileHandle, static_cast<LONG>(record) * RECORD_SIZE, 0) == -1) {
    format = "Error detected locating block 0x%04X\r\rError Code: %d";
  } else if (_lwrite(doc->FileHandle, reinterpret_cast<LPCSTR>(doc->RecordBuffer), count) ==
                 count &&
             Win16FlushFile(doc->FileHandle)) {
    memcpy(doc->ReadCopy, doc->RecordBuffer, count);
    doc->Modified = 0;
    UpdateCommands(hwnd, 1);
    return 1;
  } else {
    // A write that failed may have put part of the record into the file, and one whose
    // sync failed all of it: the record as it was read goes back, so that a save that
    // reports failure leaves the file as it was, as far as the disk lets it.
    UINT code = LastFileError(doc);
    PutBackRecord(doc, record, count);
    return WarnBox(hwnd, "Write File Block", format, record, code);
  }
  return WarnBox(hwnd, "Write File Block", format, record, LastFileError(doc));
}

int16_t CloseSession(HWND hwnd, FileState* doc) {
  static const int16_t Values[] = {ID_RECORD, ID_OFFSET, ID_BINARY, ID_FILE, ID_SIZE, ID_MODE};
  if (!SaveIfChanged(hwnd, doc)) return 0;
  if (doc->FileHandle != 0) _lclose(doc->FileHandle);
  memset(doc, 0, sizeof *doc);
  SetScrollRange(RecordScroll, SB_CTL, 0, 0, TRUE);
  SetScrollPos(RecordScroll, SB_CTL, 0, TRUE);
  SetWindowText(hwnd, "Bytana");
  for (int16_t id : Values) SetDlgItemText(hwnd, id, "");
  InvalidateRect(hwnd, nullptr, TRUE);
  EditMode = EDIT_NONE;
  LowNibble = 0;
  UpdateCommands(hwnd, 0);
  return 1;
}
