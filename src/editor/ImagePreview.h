#pragma once

// The pictures of attachment fields: which image type a file holds, and the small preview the
// record window shows of it, at most 180 x 180.

#include "toolkit/Graphics.h"
#include "toolkit/StdCtrls.h"

#include <optional>
#include <string>
#include <string_view>

// "IT_Bmp", "IT_JPEG", "IT_GIF", "IT_PNG", "IT_PCX", "IT_PSD", "IT_RAS", "IT_SGI", "IT_TIFF"
// from the file's first two bytes (the first as the low byte of a word), "IT_None" for any
// other, "IT_Error" for an empty file. Only the two bytes are read. Raises EInOutError for a
// file that cannot be read or holds a single byte.
std::string GetImageType(const std::string& FileName);

// The picture of a file whose image type is one the program shows (JPEG, BMP, PNG, GIF),
// decoded by its type whatever its name; nothing for any other type. Raises EInOutError or
// EInvalidGraphic when the file cannot be read or decoded.
std::optional<TBitmap> LoadPictureFile(const std::string& fileName);

// Whether a preview is looked for: the name's extension is .jpg, .bmp, .png or .gif in any
// letter case.
bool HasPreviewExtension(std::string_view fileName);

// The size a picture of `width` x `height` is shown at in a preview: unchanged when it fits in
// 180 x 180, else its longer side 180 and the other in proportion, truncated.
TSize PreviewSize(int width, int height);

// Loads the picture of `fileName` into a preview image and fits the image to it, the picture
// stretched. A file of another type leaves the image's bitmap as it is (fitted again); a file
// that cannot be read or decoded changes nothing.
void LoadPreview(TImage& image, const std::string& fileName);
