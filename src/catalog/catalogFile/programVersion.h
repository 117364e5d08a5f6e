#pragma once

// The program's version: written into every catalogue, shown in the About box
// and compared with the maker's latest.
inline constexpr char programVersion[] = "9.3";
