// KERNEL: initialisation (profile) files: private ones named by the program, and WIN.INI.
//
// Behaviour, as documented for Windows and as decided for this layer:
// - Section and key names match without regard to case (ASCII letters and the code page
//   1252 letters À..Þ); blanks around names and values are ignored; a value enclosed in
//   a pair of double or single quotes is returned without them. When a section or a key
//   appears twice, the first one is read and the first one is changed by a write.
// - Get...String returns the number of bytes copied without the NUL; a missing key
//   copies the default (NULL means "", trailing blanks are dropped). A value that does
//   not fit is cut to size - 1 bytes and size - 1 is returned. With key NULL the buffer
//   receives the names of the section's keys, with section NULL the names of all
//   sections, each ending in a NUL, the list ending in an extra NUL; the result is the
//   length without that extra NUL, or size - 2 when the list was cut.
// - Get...Int: a missing key or an empty value gives the default; otherwise the leading
//   decimal digits are read ("102abc" is 102, "abc" is 0, an optional '+' is allowed), a
//   value starting with '-' gives 0, and a number above 65535 gives its value modulo
//   65536 (the 16-bit UINT result, as a 16-bit accumulator would give).
// - Write...String creates a missing file, section or key, replaces only the value of the
//   matching key and keeps every other byte of the file. Key NULL deletes the section
//   (its header and every line up to the next header), value NULL deletes the key, and
//   (NULL, NULL, NULL, file) flushes: the cached copy is dropped and the folder is synced
//   to disk; it returns TRUE. Names or values that would change other lines (CR or LF
//   anywhere, ']' in a section name, '=' in a key, a key starting with '[' or ';' or
//   empty) are refused with FALSE, so a value can never inject a section.
// - Every write replaces the file atomically: a temporary file in the same folder is
//   written, synced and renamed over the old one, keeping its permission bits; a crash
//   leaves either the old or the new file. The line ending of the file is kept (CR-LF or
//   LF, decided by its first line); new files use LF. The result always ends with a
//   line ending. A symbolic link is followed, so the file it names is replaced.
// - Where the files live: WIN.INI and any file named without a folder are in the layer's
//   system folder, ${XDG_CONFIG_HOME:-~/.config}/win16 (created, mode 0700, at the first
//   write). A file named with a folder is used where it is, except when that folder (or
//   the existing file) cannot be written: then it is kept in the system folder under the
//   same file name, seeded from the original at the first write, and read from there
//   whenever that copy exists. Paths are used exactly as given, never case-changed.
// - Parsed files are cached by path, device, inode, size and change times, checked with
//   one stat() per call; a file changed less than two seconds before it was read is read
//   again each time, so the coarse file-system clock cannot hide another program's write.
// - A file that exists but cannot be read (no permission, not a regular file, larger than
//   16 MiB) reads as empty, and a write to it fails rather than replace what it holds.
#pragma once

#include "win16/types.h"

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer,
                            int size, LPCSTR file);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int default_value, LPCSTR file);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// The same on WIN.INI in the system folder.
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, int size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int default_value);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
