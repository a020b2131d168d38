// Resource and control ids of the help viewer's Search dialog, shared by its template in
// win16.rc, by win16/help/help_search.cpp and by the tests that drive the dialog. The
// layer keeps 1660 to 1679 for them.
#pragma once

#define IDD_HELPSEARCH 1660     // the dialog template
#define IDC_HS_WORD 1661        // the word typed or chosen
#define IDC_HS_WORDS 1662       // the keyword list
#define IDC_HS_SHOW 1663        // "Show Topics"
#define IDC_HS_TOPICS 1664      // the topics of the chosen keyword
#define IDC_HS_GOTO 1665        // "Go To"
#define IDC_HS_WORDLABEL 1666   // the two lines over the word field
#define IDC_HS_TOPICLABEL 1667  // the line over the topic list
