#pragma once

// A curve that a building block samples once, at preparation, into a qwxAutoLut table.
class qwxLutTransferFunction {
public:
    virtual ~qwxLutTransferFunction() = default;

    // The curve at x. Called on the GUI thread while a table is built.
    virtual float transfer(float x) const = 0;
};
