#pragma once

// Binary office files (.doc, .xls, .wps, .et ...) reach the servers converted to their XML
// package form by LibreOffice, run headless, when it is installed.

#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace office {

// The converted copy, in a temporary folder that goes with the object.
class ConvertedFile {
public:
    ConvertedFile(std::filesystem::path folder, std::filesystem::path file)
        : m_folder(std::move(folder)), m_file(std::move(file)) {}
    ~ConvertedFile();
    ConvertedFile(ConvertedFile&& other) noexcept
        : m_folder(std::exchange(other.m_folder, {})), m_file(other.m_file) {}
    ConvertedFile(const ConvertedFile&) = delete;
    ConvertedFile& operator=(const ConvertedFile&) = delete;
    ConvertedFile& operator=(ConvertedFile&&) = delete;

    const std::filesystem::path& Path() const { return m_file; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_file;
};

// The LibreOffice program when one is installed (found on PATH), else empty.
std::filesystem::path LibreOfficeProgram();

// Converts `file` to the format of `extension` ("xlsx", "docx"). Raises EOleError when
// LibreOffice is missing or the conversion fails; the source file is only read.
ConvertedFile ConvertWithLibreOffice(const std::filesystem::path& file, std::string_view extension);

// Whether the file's extension is one of `extensions` (".docx"; letter case ignored).
bool HasExtension(const std::filesystem::path& file, std::initializer_list<const char*> extensions);

// EOleError "'<file>' could not be found" unless the template is an existing file.
void RequireTemplateFile(const std::filesystem::path& file);

// A template read by `load`: the file itself when it is one of the package formats, else its
// copy converted to `packageExtension`.
template <class Loader>
auto LoadTemplatePackage(const std::filesystem::path& file,
                         std::initializer_list<const char*> packageExtensions,
                         std::string_view packageExtension, Loader load) {
    RequireTemplateFile(file);
    if (HasExtension(file, packageExtensions))
        return load(file);
    const ConvertedFile converted = ConvertWithLibreOffice(file, packageExtension);
    return load(converted.Path());
}

} // namespace office
