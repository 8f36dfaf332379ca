#pragma once

namespace tmn::test {

// The build's speaker models and factory impulses linked into the process's installation while the object lives; a
// probe's plug-in shares the installation through the inherited TORMALINII_INSTALLATION_DIR. Test thread.
class FactoryDataLinks {
public:
    FactoryDataLinks();
    ~FactoryDataLinks();
    FactoryDataLinks(const FactoryDataLinks&) = delete;
    FactoryDataLinks& operator=(const FactoryDataLinks&) = delete;
};

}  // namespace tmn::test
