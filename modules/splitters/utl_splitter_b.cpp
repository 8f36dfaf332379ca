/*
 * Reuses utl_splitter_a whole, changing only the name and splitter type 2.
 */
#include "modules/splitters/utl_splitter_b.h"

utl_splitter_b::utl_splitter_b(tmn::ModuleHost* host) : utl_splitter_a(host) {}

std::string utl_splitter_b::OnGetName() { return "utl_splitter_b"; }

int utl_splitter_b::OnGetSplitterType() { return 2; }
