#pragma once
// Icon images and ".ico" files made at test time, and the third-party tools
// (icoutils, gcab) that check our files independently.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace vxtest {

struct IconRecipe {
    int width;
    int height;
    int bits; // bits per pixel (planes 1)
    std::uint32_t seed = 1;
};

inline void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

// A bitmap information header, palette, XOR bits and AND mask with
// seed-dependent content: a 16x16 4-bit image is 296 bytes, 32x32 744.
inline std::vector<std::uint8_t> MakeIconImage(const IconRecipe& recipe) {
    const auto rowBytes = [](int w, int bits) { return std::uint32_t((w * bits + 31) / 32 * 4); };
    const std::uint32_t palette = recipe.bits <= 8 ? (1u << recipe.bits) * 4 : 0;
    const std::uint32_t bits = rowBytes(recipe.width, recipe.bits) * recipe.height +
                               rowBytes(recipe.width, 1) * recipe.height;
    std::vector<std::uint8_t> out;
    PutLe(out, 40, 4);
    PutLe(out, std::uint32_t(recipe.width), 4);
    PutLe(out, std::uint32_t(recipe.height * 2), 4);
    PutLe(out, 1, 2);
    PutLe(out, std::uint32_t(recipe.bits), 2);
    PutLe(out, 0, 4);
    PutLe(out, bits, 4);
    for (int i = 0; i < 4; ++i)
        PutLe(out, 0, 4);
    std::uint32_t state = recipe.seed * 2654435761u + 12345;
    for (std::uint32_t i = 0; i < palette + bits; ++i) {
        state = state * 1103515245u + 12345;
        out.push_back(std::uint8_t(state >> 16));
    }
    return out;
}

// An ".ico" file holding the images in this order.
inline std::vector<std::uint8_t>
MakeIconFile(const std::vector<std::vector<std::uint8_t>>& images) {
    std::vector<std::uint8_t> out;
    PutLe(out, 0, 2);
    PutLe(out, 1, 2);
    PutLe(out, std::uint32_t(images.size()), 2);
    std::uint32_t offset = std::uint32_t(6 + 16 * images.size());
    for (const auto& image : images) {
        const std::uint8_t side = image.size() > 4 ? image[4] : 0;
        out.insert(out.end(), {side, side, 16, 0});
        PutLe(out, 1, 2);
        PutLe(out, 4, 2);
        PutLe(out, std::uint32_t(image.size()), 4);
        PutLe(out, offset, 4);
        offset += std::uint32_t(image.size());
    }
    for (const auto& image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

inline std::vector<std::uint8_t> MakeIconFile(const std::vector<IconRecipe>& recipes) {
    std::vector<std::vector<std::uint8_t>> images;
    for (const IconRecipe& recipe : recipes)
        images.push_back(MakeIconImage(recipe));
    return MakeIconFile(images);
}

inline bool HaveTool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The standard output of a shell command, byte for byte.
inline std::string RunCommand(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[4096];
    std::size_t got = 0;
    while (pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        out.append(buffer, got);
    return out;
}

} // namespace vxtest
