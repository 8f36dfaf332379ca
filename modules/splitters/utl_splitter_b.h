#pragma once

#include "modules/splitters/utl_splitter_a.h"

// Marks the start of splitter branch B.
class utl_splitter_b : public utl_splitter_a {
public:
    explicit utl_splitter_b(tmn::ModuleHost* host);

    std::string OnGetName() override;
    int OnGetSplitterType() override;
};
