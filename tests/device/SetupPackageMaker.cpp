#include "tests/device/SetupPackageMaker.h"

#include "format/SetupPackageFormat.h"
#include "project/DefaultTexts.h"
#include "runtimes/RuntimeImage.h"

#include <stdexcept>

namespace vxtest {

namespace fmt = vx::format;

std::vector<std::u16string> DefaultDeviceTexts() {
    auto texts = vx::BuildDefaultTexts();
    // A build sends the rich texts as HTML; short ones do here. The licence
    // text, empty by default, gets words to show.
    texts[vx::kMsgWelcomeBody] =
        u"<b>%SoftwareName%</b><br>Welcome to %SoftwareName%! Copyright (c) %CompanyName%";
    texts[vx::kMsgLicenceText] = u"Licence terms of %SoftwareName%";
    texts[vx::kMsgLocationBody] = u"Select where you want setup to install %SoftwareName%.";
    texts[vx::kMsgComponentsBody] = u"Select the %SoftwareName%'s components.";
    texts[vx::kMsgReadyBody] = u"Veltrix is ready to install %SoftwareName% on your device.";
    return texts;
}

namespace {

void Check(bool ok) {
    if (!ok)
        throw std::runtime_error("writing the setup package failed");
}

} // namespace

std::vector<std::uint8_t> MakeSetupPackage(const SetupPackageRecipe& recipe) {
    fmt::MemorySink sink;
    const auto image = recipe.Image.empty()
                           ? vx::runtimes::MakeRuntimeImage(recipe.Processor, recipe.Platform)
                           : recipe.Image;
    if (image.empty())
        throw std::runtime_error("no runtime image for " + recipe.Processor + recipe.Platform);
    Check(sink.Write(image.data(), image.size()));
    const auto setupDataOffset = static_cast<std::uint32_t>(sink.Position());
    Check(fmt::WriteWideText(sink, recipe.SoftwareName));
    Check(fmt::WriteWideText(sink, recipe.CompanyName));
    Check(fmt::WriteCompressedText(sink, recipe.InstallDir));
    Check(fmt::WriteU8(sink, recipe.UseDefaultLocation));
    Check(fmt::WriteU8(sink, recipe.AutoRun));
    Check(fmt::WriteU8(sink, recipe.Dialogs));
    Check(fmt::WriteU32(sink, static_cast<std::uint32_t>(recipe.Variables.size())));
    for (const auto& [name, value] : recipe.Variables)
        Check(fmt::WriteCompressedText(sink, name) && fmt::WriteCompressedText(sink, value));
    Check(fmt::WriteU32(sink, static_cast<std::uint32_t>(recipe.Packages.size())));
    std::vector<std::uint32_t> recordPos;
    for (const auto& p : recipe.Packages) {
        fmt::PackageRecord r;
        r.UseSetupDir = p.UseSetupDir;
        r.InstallByDefault = p.InstallByDefault;
        r.FileSize = static_cast<std::uint32_t>(p.Bytes.size());
        r.ComponentName = p.ComponentName;
        std::uint32_t pos = 0;
        Check(fmt::WritePackageRecord(sink, r, pos));
        recordPos.push_back(pos);
    }
    const auto messages = recipe.Messages.empty() ? DefaultDeviceTexts() : recipe.Messages;
    Check(fmt::WriteU32(sink, static_cast<std::uint32_t>(messages.size())));
    for (const auto& m : messages)
        Check(fmt::WriteCompressedText(sink, m));
    for (std::size_t i = 0; i < recipe.Packages.size(); ++i) {
        const auto offset = static_cast<std::uint32_t>(sink.Position());
        fmt::BlockStreamWriter writer(sink);
        Check(writer.Begin());
        const auto& bytes = recipe.Packages[i].Bytes;
        for (std::size_t at = 0; at < bytes.size(); at += fmt::kBlockSize) {
            const std::size_t n = std::min<std::size_t>(fmt::kBlockSize, bytes.size() - at);
            Check(writer.AddPiece(bytes.data() + at, n, fmt::ZlibCompress));
        }
        Check(writer.End());
        Check(sink.Seek(recordPos[i]) && fmt::WriteU32(sink, offset) && sink.SeekToEnd());
    }
    Check(fmt::WriteTrailer(sink, setupDataOffset));
    return sink.Bytes();
}

BlockStreamSpan FindBlockStream(const std::vector<std::uint8_t>& package, std::size_t index) {
    fmt::MemorySource source(package);
    fmt::SetupData data;
    if (fmt::ReadSetupData(source, data) != fmt::FormatError::None || index >= data.Packages.size())
        throw std::runtime_error("not a readable setup package");
    BlockStreamSpan span;
    span.Offset = data.Packages[index].DataOffset;
    span.FirstBlockData = span.Offset + 4 + 9; // count, then flag, stored and unpacked sizes
    return span;
}

} // namespace vxtest
