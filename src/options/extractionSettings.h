#pragma once

// The user's extraction flags in the ExtractOpts settings group.
void loadExtractionOptions();
void saveExtractionOptions();
