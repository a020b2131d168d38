// Bytana's resource and control identifiers: one list, read by the resource script and by
// the program. The resource compiler takes only the #define lines of this file, so every
// id here is a plain number or a sum of ids.
#pragma once

// --- the main window's resources ---------------------------------------------------------
// The main window's menu, accelerator table, icon and window class share one number, and
// so does the splash picture.
#define RES_MAIN 1000
#define SPLASH_CLASS 500

// --- commands ------------------------------------------------------------------------------
// Command ids run from 102 to 999; a command's toolbar button has the id TOOL_BASE + the
// command's id, and its pictures are the button id (normal), the button id + PIC_DISABLED
// and the button id + PIC_PRESSED.
#define CMD_OPEN 102
#define CMD_INFO 103
#define CMD_CLOSE 104
#define CMD_SAVE 110
#define CMD_REVERT 113
#define CMD_PRINT 121
#define CMD_OPTIONS 133
#define CMD_EXIT 199
#define CMD_EDITHEX 230
#define CMD_EDITSTRING 231
#define CMD_STOP 240
#define CMD_GOTO 310
#define CMD_TOP 311
#define CMD_PREVIOUS 312
#define CMD_NEXT 313
#define CMD_END 314
#define CMD_TOPMOST 399
#define CMD_FINDHEX 402
#define CMD_FINDSTRING 403
#define CMD_FINDNEXT 405
#define CMD_CONTENTS 901
#define CMD_SEARCHHELP 902
#define CMD_HELPONHELP 903
#define CMD_ABOUT 999

#define CMD_FIRST 102
#define CMD_LAST 999

// --- toolbar buttons and their pictures ----------------------------------------------------
#define TOOL_BASE 1000
#define PIC_DISABLED 1000
#define PIC_PRESSED 2000

#define TOOL_OPEN (TOOL_BASE + CMD_OPEN)
#define TOOL_INFO (TOOL_BASE + CMD_INFO)
#define TOOL_CLOSE (TOOL_BASE + CMD_CLOSE)
#define TOOL_SAVE (TOOL_BASE + CMD_SAVE)
#define TOOL_PRINT (TOOL_BASE + CMD_PRINT)
#define TOOL_OPTIONS (TOOL_BASE + CMD_OPTIONS)
#define TOOL_EDITHEX (TOOL_BASE + CMD_EDITHEX)
#define TOOL_EDITSTRING (TOOL_BASE + CMD_EDITSTRING)
#define TOOL_STOP (TOOL_BASE + CMD_STOP)
#define TOOL_GOTO (TOOL_BASE + CMD_GOTO)
#define TOOL_TOP (TOOL_BASE + CMD_TOP)
#define TOOL_PREVIOUS (TOOL_BASE + CMD_PREVIOUS)
#define TOOL_NEXT (TOOL_BASE + CMD_NEXT)
#define TOOL_END (TOOL_BASE + CMD_END)
#define TOOL_FINDHEX (TOOL_BASE + CMD_FINDHEX)
#define TOOL_FINDSTRING (TOOL_BASE + CMD_FINDSTRING)
#define TOOL_FINDNEXT (TOOL_BASE + CMD_FINDNEXT)
#define TOOL_ABOUT (TOOL_BASE + CMD_ABOUT)

// --- the main window's child controls ------------------------------------------------------
#define ID_RECORDSCROLL 5001
#define ID_RECORD_LABEL 5002
#define ID_RECORD 5003
#define ID_OFFSET_LABEL 5004
#define ID_OFFSET 5005
#define ID_BINARY_LABEL 5006
#define ID_BINARY 5007
#define ID_SIZE_LABEL 5008
#define ID_SIZE 5009
#define ID_FILE_LABEL 5010
#define ID_FILE 5011
#define ID_MODE_LABEL 5012
#define ID_MODE 5013

// --- icons ----------------------------------------------------------------------------------
#define ICON_MAIN RES_MAIN
#define ICON_ERRORS 525
#define ICON_PRINTING 530
#define ICON_GOTO 2300
#define ICON_FINDSTRING 2400
#define ICON_FINDHEX 2500

// --- dialogs and their items ---------------------------------------------------------------
#define DLG_FILEINFO 850
#define DLG_OPTIONS 2100
#define DLG_PRINTING 2200
#define DLG_GOTO 2300
#define DLG_FINDSTRING 2400
#define DLG_FINDHEX 2500

// The cancel box of a print job: the path of the file being printed.
#define IDC_PRINTING_PATH 101

// The Options dialog.
#define IDC_OPT_READONLY 101
#define IDC_OPT_FULLNAME 102
#define IDC_OPT_WARNINGS 103
#define IDC_OPT_DEFAULT 5

// The Goto Record dialog.
#define IDC_GOTO_NUMBER 101
#define IDC_GOTO_HEX 102
#define IDC_GOTO_DECIMAL 103

// The File Information box.
#define IDC_INFO_NAME 101
#define IDC_INFO_PATH 102
#define IDC_INFO_SIZE 103
#define IDC_INFO_MODE 104
#define IDC_INFO_MODIFIED 105

// The Find String and Find Hexadecimal dialogs.
#define IDC_FIND_TEXT 101
#define IDC_FIND_FROMSTART 102
#define IDC_FIND_IGNORECASE 103

// --- strings -------------------------------------------------------------------------------
#define STR_OPEN_FILTER 1000
#define STR_OPEN_TITLE 1001

// The support library's reports.
#define ERR_CREATEFONT 60005
#define ERR_LOADICON 60006
#define ERR_SETMAPMODE 60007
#define ERR_GETDC 60010
#define ERR_LOADBITMAP 60011
#define ERR_CREATEDC 60012
#define ERR_SELECTBITMAP 60013
#define ERR_GETOBJECT 60014
#define ERR_FINDRESOURCE 60015
#define ERR_LOADRESOURCE 60016
#define ERR_LOCKRESOURCE 60017
#define ERR_GLOBALALLOC 60018
#define ERR_GLOBALLOCK 60019
#define ERR_FREERESOURCE 60020
#define ERR_TOOLBUTTON 60025
#define ERR_FILTERSTRING 60030
#define ERR_CREATEFILE 60031
#define ERR_OPENFILE 60032
#define ERR_REWINDFILE 60033
#define ERR_SEEKFILE 60034
#define ERR_READFILE 60035
#define ERR_WRITEFILE 60036
#define ERR_CLOSEFILE 60037
#define ERR_HELPITEM 60040
#define ERR_COPYSOURCE 60041
#define ERR_COPYCREATE 60042
#define ERR_COPYWRITE 60043
#define ERR_CHOOSEFONT 60050
#define ERR_ENUMFONTS 60051
#define ERR_FONTINDIRECT 60052
#define ERR_FONTMETRICS 60053
#define ERR_SELECTFONT 60054
#define STR_FILEINFO_TITLE 60060
#define STR_FILEINFO_ERROR 60061
#define ERR_PLAYSOUND 60070
#define ERR_MESSAGEBEEP 60071
#define ERR_FINDSOUND 60072
#define ERR_BADFILESPEC 60100
#define ERR_NOSUCHFILE 60101
#define ERR_SPLASHCLASS 60500
#define ERR_SPLASHBOX 60501
