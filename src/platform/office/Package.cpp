#include "platform/office/Package.h"

#include "platform/Automation.h"
#include "platform/Paths.h"

#include <memory>
#include <utility>
#include <zip.h>

namespace office {
namespace {

using platform::EOleError;

struct ArchiveClose {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveClose>;

struct EntryClose {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using Entry = std::unique_ptr<zip_file_t, EntryClose>;

[[noreturn]] void Fail(const std::filesystem::path& file, std::string_view why) {
    throw EOleError("'" + platform::ProgramPath(file) + "' " + std::string(why));
}

// Reads the entry whole, trusting its recorded size for nothing but a first reservation: the
// cap holds for what actually inflates.
std::string ReadEntry(zip_t* archive, zip_uint64_t index, std::size_t cap,
                      const std::filesystem::path& file) {
    Entry entry(zip_fopen_index(archive, index, 0));
    if (!entry) {
        Fail(file, "has a part that cannot be read");
    }
    zip_stat_t stat;
    std::string bytes;
    if (zip_stat_index(archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size <= cap) {
        bytes.reserve(static_cast<std::size_t>(stat.size));
    }
    char buffer[1 << 16];
    for (;;) {
        const zip_int64_t got = zip_fread(entry.get(), buffer, sizeof buffer);
        if (got < 0) {
            Fail(file, "has a damaged part");
        }
        if (got == 0) {
            return bytes;
        }
        if (bytes.size() + static_cast<std::size_t>(got) > cap) {
            Fail(file, "is too large to open");
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

Package Package::Load(const std::filesystem::path& file) {
    int error = 0;
    Archive archive(zip_open(file.c_str(), ZIP_RDONLY, &error));
    if (!archive) {
        Fail(file, error == ZIP_ER_NOENT || error == ZIP_ER_OPEN ? "could not be found"
                                                                 : "is not a valid office file");
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<std::size_t>(count) > kMaxParts) {
        Fail(file, "is not a valid office file");
    }
    Package package;
    std::size_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        if (name == nullptr) {
            Fail(file, "is not a valid office file");
        }
        std::string_view nameView(name);
        if (!nameView.empty() && nameView.back() == '/') {
            continue; // a folder entry holds nothing
        }
        const std::size_t cap = std::min(kMaxPartBytes, kMaxPackageBytes - total);
        Part part{std::string(nameView),
                  ReadEntry(archive.get(), static_cast<zip_uint64_t>(i), cap, file)};
        total += part.bytes.size();
        package.m_parts.push_back(std::move(part));
    }
    return package;
}

const Part* Package::Find(std::string_view name) const {
    for (const Part& part : m_parts) {
        if (part.name == name) {
            return &part;
        }
    }
    return nullptr;
}

Part* Package::Find(std::string_view name) {
    return const_cast<Part*>(std::as_const(*this).Find(name));
}

void Package::Set(std::string_view name, std::string bytes) {
    if (Part* part = Find(name)) {
        part->bytes = std::move(bytes);
        return;
    }
    m_parts.push_back({std::string(name), std::move(bytes)});
}

void Package::Save(const std::filesystem::path& file) const {
    int error = 0;
    Archive archive(zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    bool written = archive != nullptr;
    for (const Part& part : m_parts) {
        if (!written) {
            break;
        }
        zip_source_t* source =
            zip_source_buffer(archive.get(), part.bytes.data(), part.bytes.size(), 0);
        if (source == nullptr) {
            written = false;
            break;
        }
        const zip_int64_t index =
            zip_file_add(archive.get(), part.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            written = false;
        }
    }
    if (written) {
        // zip_close writes the archive; after it the handle is gone either way.
        written = zip_close(archive.get()) == 0;
        if (written) {
            (void)archive.release();
        }
    }
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        Fail(file, "could not be written");
    }
}

std::string RelationshipsPartName(std::string_view part) {
    const auto slash = part.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1);
    const std::string_view name = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(name) + ".rels";
}

} // namespace office
