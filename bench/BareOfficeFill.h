#pragma once

// The yardstick of the office fill benchmarks: the least work a fill needs, straight on libzip
// and libxml2. It unzips every part, parses each XML part, replaces each placeholder once in
// every text node, serializes and zips again.

#include <filesystem>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <zip.h>

namespace bench {

namespace bare {

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_close(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct DocFreer {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct XmlFreer {
    void operator()(xmlChar* bytes) const { xmlFree(bytes); }
};

inline void ReplaceInTextNodes(xmlNode* node, const std::vector<std::string>& from,
                               const std::vector<std::string>& to) {
    for (; node != nullptr; node = node->next) {
        if (node->type == XML_TEXT_NODE && node->content != nullptr) {
            std::string text(reinterpret_cast<const char*>(node->content));
            bool changed = false;
            for (std::size_t k = 0; k < from.size(); ++k) {
                const auto at = text.find(from[k]);
                if (at != std::string::npos) {
                    text.replace(at, from[k].size(), to[k]);
                    changed = true;
                }
            }
            if (changed) {
                xmlNodeSetContent(node, reinterpret_cast<const xmlChar*>(text.c_str()));
            }
        }
        ReplaceInTextNodes(node->children, from, to);
    }
}

} // namespace bare

// Fills `source` into `target`; `from` and `to` are UTF-8.
inline void BareFill(const std::filesystem::path& source, const std::filesystem::path& target,
                     const std::vector<std::string>& from, const std::vector<std::string>& to) {
    int error = 0;
    std::unique_ptr<zip_t, bare::ZipCloser> in(zip_open(source.c_str(), ZIP_RDONLY, &error));
    std::unique_ptr<zip_t, bare::ZipCloser> out(
        zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    // The buffers must live until the archive is written.
    std::vector<std::string> keep;
    const zip_int64_t entries = zip_get_num_entries(in.get(), 0);
    keep.reserve(static_cast<std::size_t>(entries));
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        zip_stat_index(in.get(), static_cast<zip_uint64_t>(i), 0, &stat);
        std::string bytes(stat.size, '\0');
        {
            std::unique_ptr<zip_file_t, bare::ZipFileCloser> entry(
                zip_fopen_index(in.get(), static_cast<zip_uint64_t>(i), 0));
            zip_fread(entry.get(), bytes.data(), bytes.size());
        }
        const std::string_view name(stat.name);
        if (name.ends_with(".xml")) {
            std::unique_ptr<xmlDoc, bare::DocFreer> doc(xmlReadMemory(
                bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET));
            bare::ReplaceInTextNodes(xmlDocGetRootElement(doc.get()), from, to);
            xmlChar* dumped = nullptr;
            int size = 0;
            xmlDocDumpMemoryEnc(doc.get(), &dumped, &size, "UTF-8");
            std::unique_ptr<xmlChar, bare::XmlFreer> owned(dumped);
            bytes.assign(reinterpret_cast<char*>(dumped), static_cast<std::size_t>(size));
        }
        keep.push_back(std::move(bytes));
        zip_file_add(out.get(), stat.name,
                     zip_source_buffer(out.get(), keep.back().data(), keep.back().size(), 0), 0);
    }
    out.reset();
}

} // namespace bench
