// Pictures: blob sets and PLN images from PNG files, and the plain images of the menu bar
// strip and the icon.
//
//   blobset NAME ID "folder"       blobs from folder/NN-name.png (NN: the blob id, two
//       IDS [WxH]                  digits or more); IDS is one id or a range; WxH checks
//   end                            the size
//   plane NAME ID "file.png" WxH   a PLN image
//   bitmap NAME ID "file.png" WxH  an image resource (RGBA)
//   icon NAME ID "file.png" WxH    an icon (RGBA)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/plat_resources.h"
#include "tools/rescomp/picture_formats.h"
#include "tools/rescomp/png_image.h"
#include "tools/rescomp/rescomp.h"

namespace {

// Handles the script's picture statements, from the PNG files to finished resources. Each handler
// parses its tokens, loads the images, checks any size given and passes the bytes to AddResource;
// the first step that fails ends the statement with false. A blob set also takes the lines up to
// its 'end' and enters each blob id in set->blobOwner, which outlives the statement so that an id
// belongs to one set. Blob sets and planes are compressed and add to the set's totals, while
// bitmaps and icons are stored as plain RGBA.
enum { MAX_BLOB_ID = 0x0FFF };

// The PNG files of a folder, by name.
bool ListImages(const std::string& folder, std::vector<std::string>* names, std::string* error) {
    std::error_code ec;
    // The form with an error_code reports an unreadable folder in ec instead of throwing.
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        *error = folder + ": cannot be read (" + ec.message() + ")";
        return false;
    }
    for (const auto& entry : it) {
        std::string name = entry.path().filename().string();
        // The match is case-sensitive, and a file called just ".png" is passed over.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
            names->push_back(name);
    }
    // Directory order is unspecified; sorting makes the names in an error message come out the
    // same on each machine.
    std::sort(names->begin(), names->end());
    return true;
}

// The one image named "NN-....png" for blob id NN.
bool FindBlobImage(const std::string& folder, const std::vector<std::string>& names, long id,
                   std::string* path, std::string* error) {
    char prefix[16];
    // Pads to two digits and closes with the dash: 7 gives "07-" and 123 gives "123-", so blob 12
    // does not pick up "123-x.png".
    std::snprintf(prefix, sizeof prefix, "%02ld-", id);
    std::vector<std::string> found;
    for (const std::string& n : names)
        if (n.compare(0, std::strlen(prefix), prefix) == 0) found.push_back(n);
    if (found.size() != 1) {
        *error =
            folder + ": " +
            (found.empty() ? "no image for blob " + std::to_string(id) + " (" + prefix + "*.png)"
                           : "two images for blob " + std::to_string(id) + ": " + found[0] +
                                 " and " + found[1]);
        return false;
    }
    *path = folder + "/" + found[0];
    return true;
}

bool ParseFileAndSize(const std::vector<Token>& tokens, std::string* file, int* width, int* height,
                      std::string* error) {
    // The four tokens are keyword, id, file and size; the count is tested first because the other
    // tests index into the list.
    if (tokens.size() != 4 || !tokens[2].quoted || !ParseSize(tokens[3], width, height)) {
        *error = "'" + tokens[0].text + "' needs an id, a quoted PNG file and its size WxH";
        return false;
    }
    *file = tokens[2].text;
    return true;
}

// A statement "KEYWORD ID "FILE.png" WxH": the id, the image's path and the image, checked to
// be of the size the script gives. *skipped: the picture is not compiled in this run (no
// image is read then): pictures are left out, or the language has no copy of its own.
bool ReadSizedImage(ScriptReader* reader, const ResourceSet& set, const std::vector<Token>& tokens,
                    long* id, std::string* path, RgbaImage* image, bool* skipped,
                    std::string* error) {
    int width, height;
    std::string file;
    if (!ParseId(tokens, 1, id, error) || !ParseFileAndSize(tokens, &file, &width, &height, error))
        return false;
    std::string own = LanguageFile(reader, set, file);
    *skipped = set.skipPictures || (!set.language.empty() && own.empty());
    if (*skipped) return true;
    *path = own.empty() ? ScriptFile(reader, file) : own;
    return LoadPng(*path, image, error) && CheckImageSize(*path, *image, width, height, error);
}

bool ImageResource(ScriptReader* reader, const std::vector<Token>& tokens, ResourceSet* set,
                   uint32_t type, std::string* error) {
    long id;
    std::string path;
    RgbaImage image;
    bool skipped;
    if (!ReadSizedImage(reader, *set, tokens, &id, &path, &image, &skipped, error)) return false;
    if (skipped) return true;
    std::vector<uint8_t> data;
    PutU16(&data, uint32_t(image.width));
    PutU16(&data, uint32_t(image.height));
    data.insert(data.end(), image.pixels.begin(), image.pixels.end());
    return AddResource(set, type, int32_t(id), std::move(data), error);
}

void CountPicture(ResourceSet* set, const PictureStats& stats) {
    ++set->pictures;
    set->expandedBytes += stats.expanded;
    set->compressedBytes += stats.compressed;
}

// The images of a blob set: its folder's, and the language's own copies of some of them.
struct BlobImages {
    std::string folder;
    std::vector<std::string> names;
    std::string ownFolder; // "" when the language has none
    std::vector<std::string> ownNames;
    bool anyOwn; // a blob of the set came from the language's copies
};

// One line of a blob set: reads and cuts the blobs it names (only checks the ids when the
// set's pictures are left out).
bool BlobLine(const std::vector<Token>& line, BlobImages* images, int32_t setId, ResourceSet* set,
              std::vector<BlobShape>* blobs, std::string* error) {
    long first, last;
    int width = 0, height = 0;
    if (line.size() > 2 || !ParseRange(line[0], &first, &last) ||
        (line.size() == 2 && !ParseSize(line[1], &width, &height))) {
        *error = "blob set lines are: ID or FIRST-LAST, then optionally the size WxH";
        return false;
    }
    if (last > MAX_BLOB_ID) {
        *error = "blob ids go from 0 to " + std::to_string(MAX_BLOB_ID);
        return false;
    }
    for (long id = first; id <= last; ++id) {
        auto owner = set->blobOwner.find(int(id));
        if (owner != set->blobOwner.end()) {
            *error = "blob " + std::to_string(id) + " is already in blob set " +
                     std::to_string(owner->second);
            return false;
        }
        set->blobOwner[int(id)] = setId;
        if (set->skipPictures) continue;
        std::string path, unused;
        RgbaImage image;
        BlobShape blob;
        bool own = !images->ownFolder.empty() &&
                   FindBlobImage(images->ownFolder, images->ownNames, id, &path, &unused);
        images->anyOwn = images->anyOwn || own;
        if ((!own && !FindBlobImage(images->folder, images->names, id, &path, error)) ||
            !LoadPng(path, &image, error) ||
            (width && !CheckImageSize(path, image, width, height, error)) ||
            !MakeBlobShape(path, image, int(id), &blob, error))
            return false;
        blobs->push_back(std::move(blob));
    }
    return true;
}

} // namespace

bool BlobSetStatement(ScriptReader* reader, const std::vector<Token>& tokens, ResourceSet* set,
                      std::string* error) {
    long id;
    if (!ParseId(tokens, 1, &id, error)) return false;
    if (tokens.size() != 3 || !tokens[2].quoted) {
        *error = "blobset needs an id and the quoted folder of its images";
        return false;
    }
    BlobImages images{ScriptFile(reader, tokens[2].text), {}, {}, {}, false};
    if (!set->skipPictures) {
        if (!ListImages(images.folder, &images.names, error)) return false;
        std::error_code ec;
        std::string own = LanguageFile(reader, *set, tokens[2].text);
        if (!own.empty() && std::filesystem::is_directory(own, ec)) {
            images.ownFolder = own;
            if (!ListImages(own, &images.ownNames, error)) return false;
        }
    }
    std::vector<BlobShape> blobs;
    std::vector<Token> line;
    bool ended = false;
    while (!ended && ReadStatement(reader, &line, error)) {
        if (IsWord(line[0], "end")) {
            ended = true;
        } else if (!BlobLine(line, &images, int32_t(id), set, &blobs, error)) {
            *error = ScriptError(reader, *error);
            return false;
        }
    }
    if (!ended) {
        if (error->empty()) *error = ScriptError(reader, "blobset without 'end'");
        return false;
    }
    // Every language shares the blob sets it has no words of its own in.
    if (set->skipPictures || (!set->language.empty() && !images.anyOwn)) return true;
    if (blobs.empty()) {
        *error = "blob set " + std::to_string(id) + " holds no blobs";
        return false;
    }
    std::vector<uint8_t> data;
    PictureStats stats;
    if (!BuildBlobSet(blobs, &data, &stats, error)) return false;
    CountPicture(set, stats);
    return AddResource(set, PLAT_RT_ABST, int32_t(id), std::move(data), error);
}

// The smallest rectangle holding every pixel where two images of one size differ; false when
// they are the same, or when either has a pixel that is not opaque (a patch has no mask).
static bool DifferingRect(const RgbaImage& a, const RgbaImage& b, int* x, int* y, int* w, int* h) {
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int py = 0; py < a.height; ++py)
        for (int px = 0; px < a.width; ++px) {
            size_t at = (size_t(py) * size_t(a.width) + size_t(px)) * 4;
            if (a.pixels[at + 3] != 255 || b.pixels[at + 3] != 255) return false;
            if (std::memcmp(&a.pixels[at], &b.pixels[at], 4) == 0) continue;
            left = px < left ? px : left;
            right = px > right ? px : right;
            top = py < top ? py : top;
            bottom = py > bottom ? py : bottom;
        }
    if (right < 0) return false;
    *x = left;
    *y = top;
    *w = right - left + 1;
    *h = bottom - top + 1;
    return true;
}

static RgbaImage Crop(const RgbaImage& image, int x, int y, int w, int h) {
    RgbaImage part{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
    for (int row = 0; row < h; ++row)
        std::memcpy(&part.pixels[size_t(row) * size_t(w) * 4],
                    &image.pixels[(size_t(y + row) * size_t(image.width) + size_t(x)) * 4],
                    size_t(w) * 4);
    return part;
}

// A language's copy of a plane whose words are all that differs (a band of the title, the
// game frame's top line) is kept as a patch over the program's own: the rectangle that
// differs, a PLN image of its own (PLAT_RT_APLP).
static bool PlanePatch(ScriptReader* reader, const std::vector<Token>& tokens, long id,
                       const RgbaImage& image, ResourceSet* set, bool* made, std::string* error) {
    *made = false;
    RgbaImage english;
    std::string own = ScriptFile(reader, tokens[2].text);
    if (!LoadPng(own, &english, error)) return false;
    int x, y, w, h;
    if (english.width != image.width || english.height != image.height ||
        !DifferingRect(english, image, &x, &y, &w, &h) || 2 * w * h > image.width * image.height)
        return true;
    std::vector<uint8_t> data;
    PutU16(&data, uint32_t(x));
    PutU16(&data, uint32_t(y));
    std::vector<uint8_t> pln;
    PictureStats stats;
    if (!BuildPlnImage(own, Crop(image, x, y, w, h), &pln, &stats, error)) return false;
    data.insert(data.end(), pln.begin(), pln.end());
    CountPicture(set, stats);
    *made = true;
    return AddResource(set, PLAT_RT_APLP, int32_t(id), std::move(data), error);
}

bool PlaneStatement(ScriptReader* reader, const std::vector<Token>& tokens, ResourceSet* set,
                    std::string* error) {
    long id;
    std::string path;
    RgbaImage image;
    std::vector<uint8_t> data;
    PictureStats stats;
    bool skipped;
    if (!ReadSizedImage(reader, *set, tokens, &id, &path, &image, &skipped, error)) return false;
    if (skipped) return true;
    if (!set->language.empty()) {
        bool patched;
        if (!PlanePatch(reader, tokens, id, image, set, &patched, error)) return false;
        if (patched) return true;
    }
    if (!BuildPlnImage(path, image, &data, &stats, error)) return false;
    CountPicture(set, stats);
    return AddResource(set, PLAT_RT_APLN, int32_t(id), std::move(data), error);
}

bool BitmapStatement(ScriptReader* reader, const std::vector<Token>& tokens, ResourceSet* set,
                     std::string* error) {
    // The bytes are laid out as for an icon; only the resource type differs.
    return ImageResource(reader, tokens, set, PLAT_RT_BITMAP, error);
}

bool IconStatement(ScriptReader* reader, const std::vector<Token>& tokens, ResourceSet* set,
                   std::string* error) {
    return ImageResource(reader, tokens, set, PLAT_RT_ICON, error);
}
