#pragma once

// Installs the compiled-in English translation, which holds only the singular
// and plural forms of counted texts ("1 disk", "2 disks"). Call it once the
// application object exists; false (with a log line) when it cannot be loaded.
bool installPluralForms();
