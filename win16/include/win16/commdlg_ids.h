// Resource and control ids of the layer's Open dialog, shared by its template in win16.rc,
// by win16/commdlg/open_dialog.cpp and by the tests that drive the dialog. The layer keeps
// 1536 to 1599 for them.
#pragma once

#define IDD_OPENFILE 1536       // the dialog template
#define IDC_OPEN_NAMELABEL 1537 // "File Name:"
#define IDC_OPEN_NAME 1538      // the file name field
#define IDC_OPEN_FILES 1539     // the list of files in the folder
#define IDC_OPEN_PATH 1540      // the current folder's path, over the folder list
#define IDC_OPEN_FOLDERS 1541   // the folder list: the path's folders, then the subfolders
#define IDC_OPEN_TYPES 1542     // "List Files of Type"
#define IDC_OPEN_DRIVES 1543    // "Drives": the root folder and the home folder
#define IDC_OPEN_READONLY 1544  // the Read Only check box
#define IDI_FOLDER_OPEN 1560    // the picture of a folder on the current path
#define IDI_FOLDER_CLOSED 1561  // the picture of a subfolder
