#include "SetupPackageMaker.h"

#include "RuntimeImage.h"
#include "format/SetupPackageFormat.h"

#include <stdexcept>

namespace vxtest {

namespace fmt = vx::format;

std::vector<std::u16string> DefaultDeviceTexts() {
    return {u"Installing %SoftwareName%",
            u"&Next >",
            u"&Install",
            u"< &Back",
            u"&Cancel",
            u"Welcome",
            u"<b>%SoftwareName%</b><br>Welcome to %SoftwareName%! Copyright (c) %CompanyName%",
            u"End-user license agreement",
            u"Licence terms of %SoftwareName%",
            u"I accept these terms",
            u"I don't accept these terms",
            u"Install location",
            u"Select where you want setup to install %SoftwareName%.",
            u"Install to default location",
            u"Install to custom location",
            u"Destination directory",
            u"%SoftwareName%'s space: <space>",
            u"%SoftwareName% components",
            u"Select the %SoftwareName%'s components.",
            u"Ready to install",
            u"Veltrix is ready to install %SoftwareName% on your device.",
            u"Installing",
            u"Unpacking components...",
            u"You need to select at least one component to continue.",
            u"Your device doesn't have free memory to install %SoftwareName%. Veltrix cannot "
            u"continue.",
            u"%SoftwareName% wasn't installed with success. Execute this setup package again to "
            u"install %SoftwareName%.",
            u"Veltrix could not install %SoftwareName% on your device. Please do a soft-reset and "
            u"then try to install it again.",
            u"Norvane Zip compression error: this setup package is corrupted.",
            u"Veltrix could not call the Microsoft Application Installer, please do a soft-reset "
            u"and try to install %SoftwareName% again.",
            u"Do you want to cancel the installation?"};
}

namespace {

void Check(bool ok) {
    if (!ok)
        throw std::runtime_error("writing the setup package failed");
}

} // namespace

std::vector<std::uint8_t> MakeSetupPackage(const SetupPackageRecipe& recipe) {
    fmt::MemorySink sink;
    const auto image = vx::runtimes::MakeRuntimeImage(recipe.Processor, recipe.Platform);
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
