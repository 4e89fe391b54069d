#pragma once
// A picture the file manager keeps in its list of loaded pictures, so that
// it can drop the images of the least recently drawn ones.

namespace ovl {

/// A data object of a picture file whose image the manager may discard.
class TListedPicture {
public:
    virtual ~TListedPicture();
    /// Frees the image (the next use reads the file again) and leaves the
    /// manager's list.
    virtual void DiscardImage() = 0;
};

} // namespace ovl
