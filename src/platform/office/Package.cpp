#include "platform/office/Package.h"

#include "platform/Automation.h"
#include "platform/Paths.h"

#include <deque>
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

// Reads the entry in pieces, trusting its recorded size for nothing: the cap holds for what
// actually inflates.
void ReadEntry(zip_t* archive, zip_uint64_t index, std::size_t cap,
               const std::filesystem::path& file,
               const std::function<void(std::string_view)>& sink) {
    Entry entry(zip_fopen_index(archive, index, 0));
    if (!entry) {
        Fail(file, "has a part that cannot be read");
    }
    std::size_t total = 0;
    char buffer[1 << 16];
    for (;;) {
        const zip_int64_t got = zip_fread(entry.get(), buffer, sizeof buffer);
        if (got < 0) {
            Fail(file, "has a damaged part");
        }
        if (got == 0) {
            return;
        }
        total += static_cast<std::size_t>(got);
        if (total > cap) {
            Fail(file, "is too large to open");
        }
        sink(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
}

// Reads the entry whole; its recorded size serves for nothing but a first reservation.
std::string ReadEntry(zip_t* archive, zip_uint64_t index, std::size_t cap,
                      const std::filesystem::path& file) {
    zip_stat_t stat;
    std::string bytes;
    if (zip_stat_index(archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size <= cap) {
        bytes.reserve(static_cast<std::size_t>(stat.size));
    }
    ReadEntry(archive, index, cap, file, [&](std::string_view piece) { bytes.append(piece); });
    return bytes;
}

Archive OpenArchive(const std::filesystem::path& file) {
    int error = 0;
    Archive archive(zip_open(file.c_str(), ZIP_RDONLY, &error));
    if (!archive) {
        Fail(file, error == ZIP_ER_NOENT || error == ZIP_ER_OPEN ? "could not be found"
                                                                 : "is not a valid office file");
    }
    return archive;
}

} // namespace

Package Package::Load(const std::filesystem::path& file,
                      const std::function<bool(std::string_view)>& defer) {
    Archive archive = OpenArchive(file);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<std::size_t>(count) > kMaxParts) {
        Fail(file, "is not a valid office file");
    }
    Package package;
    package.m_file = file;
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
        if (defer && defer(nameView)) {
            package.m_parts.push_back({std::string(nameView), {}, true});
            continue;
        }
        const std::size_t cap = std::min(kMaxPartBytes, kMaxPackageBytes - total);
        Part part{std::string(nameView),
                  ReadEntry(archive.get(), static_cast<zip_uint64_t>(i), cap, file)};
        total += part.bytes.size();
        package.m_parts.push_back(std::move(part));
    }
    return package;
}

void Package::Stream(const Part& part, const std::function<void(std::string_view)>& sink) const {
    if (!part.deferred) {
        sink(part.bytes);
        return;
    }
    Archive archive = OpenArchive(m_file);
    const zip_int64_t index = zip_name_locate(archive.get(), part.name.c_str(), 0);
    if (index < 0) {
        Fail(m_file, "has a part that cannot be read");
    }
    ReadEntry(archive.get(), static_cast<zip_uint64_t>(index), kMaxPartBytes, m_file, sink);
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
        part->deferred = false;
        return;
    }
    m_parts.push_back({std::string(name), std::move(bytes)});
}

void Package::Save(const std::filesystem::path& file) const {
    int error = 0;
    Archive archive(zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    bool written = archive != nullptr;
    // A deferred part nobody replaced is read from the file it was loaded from; the buffers
    // must live until the archive is written.
    std::deque<std::string> deferredBytes;
    for (const Part& part : m_parts) {
        if (!written) {
            break;
        }
        const std::string* bytes = &part.bytes;
        if (part.deferred) {
            std::string read;
            Stream(part, [&](std::string_view piece) { read.append(piece); });
            bytes = &deferredBytes.emplace_back(std::move(read));
        }
        zip_source_t* source = zip_source_buffer(archive.get(), bytes->data(), bytes->size(), 0);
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
