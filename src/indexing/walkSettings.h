#pragma once

// What the user chose for the directory walk; the defaults are a fresh install's.
struct WalkSettings
{
    bool indexHidden = false; // names starting with "." too
    bool skipMounted = true;  // other file systems mounted inside the tree are passed by
};
