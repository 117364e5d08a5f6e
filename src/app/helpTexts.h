#pragma once

#include <QString>

class QWidget;
class textViewer;

// The Help menu's long texts, each in a text viewer over `window`.
textViewer *showGplText(QWidget *window);
textViewer *showOtherLicenses(QWidget *window);
textViewer *showWelcomeText(QWidget *window);

// The terms of the GNU GPL version 3 as HTML: sections 0 to 17, without the appendix.
QString gplTermsHtml();
// The About box's informative text.
QString aboutText();
