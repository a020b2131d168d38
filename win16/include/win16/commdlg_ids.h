// Resource and control ids of the layer's Open dialog, shared by its template in win16.rc,
// by win16/commdlg/open_dialog.cpp and by the tests that drive the dialog. The layer keeps
// 1536 to 1599 for them.
#pragma once

#define IDD_OPENFILE 1536        // the dialog template
#define IDC_OPEN_NAMELABEL 1537  // "File Name:"
#define IDC_OPEN_NAME 1538       // the file name field
#define IDC_OPEN_FILES 1539      // the list of files in the folder
#define IDC_OPEN_PATH 1540       // the current folder's path, over the folder list
#define IDC_OPEN_FOLDERS 1541    // the folder list: the path's folders, then the subfolders
#define IDC_OPEN_TYPES 1542      // "List Files of Type"
#define IDC_OPEN_DRIVES 1543     // "Drives": the root folder and the home folder
#define IDC_OPEN_READONLY 1544   // the Read Only check box
#define IDI_FOLDER_OPEN 1560     // the picture of a folder on the current path
#define IDI_FOLDER_CLOSED 1561   // the picture of a subfolder

// The Print dialog (PrintDlg) and the PDF file printer's "Print To File" box; the layer
// keeps 1600 to 1639 for them.
#define IDD_PRINT 1600
#define IDC_PRINT_PRINTER 1601    // the printers: the CUPS queues and "PDF file"
#define IDC_PRINT_PAPER 1602      // the chosen printer's paper and resolution
#define IDC_PRINT_ALL 1603        // Print Range: All
#define IDC_PRINT_SELECTION 1604  // Print Range: Selection
#define IDC_PRINT_PAGES 1605      // Print Range: Pages
#define IDC_PRINT_FROMLABEL 1606
#define IDC_PRINT_FROM 1607
#define IDC_PRINT_TOLABEL 1608
#define IDC_PRINT_TO 1609
#define IDC_PRINT_COPIES 1610
#define IDD_PRINTTOFILE 1620
#define IDC_PRINTTOFILE_NAME 1621  // the output file's path
