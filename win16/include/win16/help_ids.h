// Resource and control ids of the help viewer's Search dialog, shared by its template in
// win16.rc, by win16/help/help_search.cpp and by the tests that drive the dialog. The
// layer keeps 1600 to 1631 for them.
#pragma once

#define IDD_HELPSEARCH 1600     // the dialog template
#define IDC_HS_WORD 1601        // the word typed or chosen
#define IDC_HS_WORDS 1602       // the keyword list
#define IDC_HS_SHOW 1603        // "Show Topics"
#define IDC_HS_TOPICS 1604      // the topics of the chosen keyword
#define IDC_HS_GOTO 1605        // "Go To"
#define IDC_HS_WORDLABEL 1606   // the two lines over the word field
#define IDC_HS_TOPICLABEL 1607  // the line over the topic list
