#pragma once

#include "catalog/catalogHost.h"
#include "catalog/options/optionValues.h"
#include "catalog/store/programCatalogue.h"
#include "quietHost.h"

// Brackets one input: it starts from the quiet host, the options' defaults and
// no catalogue, and the catalogue is emptied again when it ends, so that an
// input leaves no more memory taken than it found (libFuzzer runs such an
// input once more, looking for a leak). The texts' memory stays from one input
// to the next: a fresh chunk for every input would take most of the time under ASan.
class InputScope
{
public:
    InputScope()
    {
        static QuietHost host;
        setCatalogHost(&host);
        setCoreOptionDefaults();
        catalogue.keepsTextMemory = true;
        clearDatabase(catalogue);
    }
    ~InputScope() { clearDatabase(catalogue); }
    InputScope(const InputScope &) = delete;
    InputScope &operator=(const InputScope &) = delete;
};
