#include "assets/content_sniffer.hpp"

#include <array>

#include "base/ascii.hpp"

namespace nesk::assets {
namespace {

using namespace std::string_view_literals;
using Bytes = std::span<const std::uint8_t>;

enum class Mode {
    Exact,   // the bytes at the offset, as they are
    Markup,  // after an optional BOM and whitespace, ASCII case-insensitive, then " " or ">"
    Leading  // after an optional BOM and whitespace, as they are
};

struct Part {
    std::size_t offset = 0;
    std::string_view magic;
};

struct Signature {
    std::string_view type;
    Part first;
    Part second{};                   // a further fixed pattern; none when its magic is empty
    bool (*check)(Bytes) = nullptr;  // what a fixed pattern cannot tell
    Mode mode = Mode::Exact;
};

bool at(Bytes b, Part p) {
    if (p.offset > b.size() || b.size() - p.offset < p.magic.size()) return false;
    for (std::size_t i = 0; i < p.magic.size(); ++i) {
        if (b[p.offset + i] != static_cast<std::uint8_t>(p.magic[i])) return false;
    }
    return true;
}

std::uint32_t le(Bytes b, std::size_t off, std::size_t width) {
    std::uint32_t v = 0;
    for (std::size_t i = width; i-- > 0;) v = (v << 8) | b[off + i];
    return v;
}

// Office Open XML files are zips told apart only by where their parts live, so walk the first
// local file headers looking for a name under `folder`.
bool zip_has_folder(Bytes b, std::string_view folder) {
    std::size_t off = 0;
    for (int entry = 0; entry < 16; ++entry) {
        if (!at(b, {off, "PK\x03\x04"sv}) || b.size() - off < 30) return false;
        const std::size_t name_len = le(b, off + 26, 2);
        const std::size_t extra_len = le(b, off + 28, 2);
        const std::size_t packed = le(b, off + 18, 4);
        const bool sized_later = (le(b, off + 6, 2) & 0x08) != 0;
        if (at(b, {off + 30, folder}) && name_len >= folder.size()) return true;
        if (sized_later && packed == 0) return false;  // cannot find the next header
        off += 30 + name_len + extra_len + packed;
    }
    return false;
}

bool is_docx(Bytes b) { return zip_has_folder(b, "word/"); }
bool is_xlsx(Bytes b) { return zip_has_folder(b, "xl/"); }
bool is_pptx(Bytes b) { return zip_has_folder(b, "ppt/"); }

// WebM is Matroska with the document type "webm" inside the EBML header.
bool has_webm_doctype(Bytes b) {
    const auto head = b.first(std::min<std::size_t>(b.size(), 64));
    for (std::size_t i = 0; i + 4 <= head.size(); ++i) {
        if (at(head, {i, "webm"sv})) return true;
    }
    return false;
}

constexpr std::string_view kZip = "PK\x03\x04"sv;
constexpr std::string_view kEbml = "\x1A\x45\xDF\xA3"sv;

// First match wins, so the order of the groups is part of the behaviour.
constexpr auto kSignatures = std::to_array<Signature>({
    // Programs, objects and certificates.
    {"application/x-executable",
     {0,
      "\x7F"
      "ELF"sv}},
    {"application/x-mach-binary", {0, "\xFE\xED\xFA\xCE"sv}},
    {"application/x-mach-binary", {0, "\xFE\xED\xFA\xCF"sv}},
    {"application/x-mach-binary", {0, "\xCE\xFA\xED\xFE"sv}},
    {"application/x-mach-binary", {0, "\xCF\xFA\xED\xFE"sv}},
    {"application/vnd.microsoft.portable-executable", {0, "MZ"sv}},
    {"application/wasm",
     {0,
      "\x00"
      "asm"sv}},
    {"application/vnd.android.dex", {0, "dex\n"sv}},
    {"application/x-x509-ca-cert", {0, "-----BEGIN CERTIFICATE-----"sv}},
    {"application/pkix-cert", {0, "\x30\x82"sv}, {4, "\x30\x82"sv}},
    // E-books.
    {"application/epub+zip", {0, kZip}, {30, "mimetypeapplication/epub+zip"sv}},
    {"application/x-mobipocket-ebook", {60, "BOOKMOBI"sv}},
    // Images.
    {"image/png", {0, "\x89PNG\r\n\x1A\n"sv}},
    {"image/jpeg", {0, "\xFF\xD8\xFF"sv}},
    {"image/gif", {0, "GIF87a"sv}},
    {"image/gif", {0, "GIF89a"sv}},
    {"image/webp", {0, "RIFF"sv}, {8, "WEBP"sv}},
    {"image/bmp", {0, "BM"sv}},
    {"image/vnd.microsoft.icon", {0, "\x00\x00\x01\x00"sv}},
    {"image/tiff", {0, "II*\x00"sv}},
    {"image/tiff", {0, "MM\x00*"sv}},
    {"image/avif", {4, "ftyp"sv}, {8, "avif"sv}},
    {"image/avif", {4, "ftyp"sv}, {8, "avis"sv}},
    {"image/heic", {4, "ftyp"sv}, {8, "heic"sv}},
    {"image/heic", {4, "ftyp"sv}, {8, "heix"sv}},
    {"image/heif", {4, "ftyp"sv}, {8, "mif1"sv}},
    {"image/heif", {4, "ftyp"sv}, {8, "msf1"sv}},
    {"image/jxl", {0, "\xFF\x0A"sv}},
    {"image/jxl", {0, "\x00\x00\x00\x0CJXL \r\n\x87\n"sv}},
    {"image/jp2", {0, "\x00\x00\x00\x0CjP  \r\n\x87\n"sv}},
    {"image/vnd.adobe.photoshop", {0, "8BPS"sv}},
    // Video.
    {"video/mp4", {4, "ftyp"sv}, {8, "isom"sv}},
    {"video/mp4", {4, "ftyp"sv}, {8, "iso2"sv}},
    {"video/mp4", {4, "ftyp"sv}, {8, "iso5"sv}},
    {"video/mp4", {4, "ftyp"sv}, {8, "mp41"sv}},
    {"video/mp4", {4, "ftyp"sv}, {8, "mp42"sv}},
    {"video/mp4", {4, "ftyp"sv}, {8, "avc1"sv}},
    {"video/mp4", {4, "ftyp"sv}, {8, "dash"sv}},
    {"video/x-m4v", {4, "ftyp"sv}, {8, "M4V "sv}},
    {"video/quicktime", {4, "ftyp"sv}, {8, "qt  "sv}},
    {"video/3gpp", {4, "ftyp"sv}, {8, "3gp"sv}},
    {"video/webm", {0, kEbml}, {}, has_webm_doctype},
    {"video/x-matroska", {0, kEbml}},
    {"video/x-msvideo", {0, "RIFF"sv}, {8, "AVI "sv}},
    {"video/x-flv", {0, "FLV\x01"sv}},
    {"video/mpeg", {0, "\x00\x00\x01\xBA"sv}},
    {"video/mpeg", {0, "\x00\x00\x01\xB3"sv}},
    {"video/quicktime", {4, "moov"sv}},
    {"video/x-ms-asf", {0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11"sv}},
    // Audio.
    {"audio/mpeg", {0, "ID3"sv}},
    {"audio/mpeg", {0, "\xFF\xFB"sv}},
    {"audio/mpeg", {0, "\xFF\xF3"sv}},
    {"audio/mpeg", {0, "\xFF\xF2"sv}},
    {"audio/flac", {0, "fLaC"sv}},
    {"audio/ogg", {0, "OggS"sv}},
    {"audio/wav", {0, "RIFF"sv}, {8, "WAVE"sv}},
    {"audio/mp4", {4, "ftyp"sv}, {8, "M4A "sv}},
    {"audio/mp4", {4, "ftyp"sv}, {8, "M4B "sv}},
    {"audio/aiff", {0, "FORM"sv}, {8, "AIFF"sv}},
    {"audio/amr", {0, "#!AMR\n"sv}},
    {"audio/midi", {0, "MThd"sv}},
    // Fonts.
    {"font/woff", {0, "wOFF"sv}},
    {"font/woff2", {0, "wOF2"sv}},
    {"font/ttf", {0, "\x00\x01\x00\x00\x00"sv}},
    {"font/otf", {0, "OTTO"sv}},
    {"font/collection", {0, "ttcf"sv}},
    // Office documents.
    {"application/pdf", {0, "%PDF-"sv}},
    {"application/rtf", {0, "{\\rtf"sv}},
    {"application/postscript", {0, "%!PS-Adobe"sv}},
    {"application/x-ole-storage", {0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv}},
    {"application/vnd.oasis.opendocument.text", {0, kZip}, {30, "mimetypeapplication/vnd.oasis.opendocument.text"sv}},
    {"application/vnd.oasis.opendocument.spreadsheet",
     {0, kZip},
     {30, "mimetypeapplication/vnd.oasis.opendocument.spreadsheet"sv}},
    {"application/vnd.oasis.opendocument.presentation",
     {0, kZip},
     {30, "mimetypeapplication/vnd.oasis.opendocument.presentation"sv}},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", {0, kZip}, {}, is_docx},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", {0, kZip}, {}, is_xlsx},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation", {0, kZip}, {}, is_pptx},
    // Archives and compressed files.
    {"application/zip", {0, kZip}},
    {"application/zip", {0, "PK\x05\x06"sv}},
    {"application/zip", {0, "PK\x07\x08"sv}},
    {"application/gzip", {0, "\x1F\x8B"sv}},
    {"application/x-bzip2", {0, "BZh"sv}},
    {"application/x-xz",
     {0,
      "\xFD"
      "7zXZ\x00"sv}},
    {"application/x-7z-compressed", {0, "7z\xBC\xAF\x27\x1C"sv}},
    {"application/vnd.rar", {0, "Rar!\x1A\x07"sv}},
    {"application/x-tar", {257, "ustar"sv}},
    {"application/zstd", {0, "\x28\xB5\x2F\xFD"sv}},
    {"application/x-lz4", {0, "\x04\x22\x4D\x18"sv}},
    {"application/x-lzip", {0, "LZIP"sv}},
    {"application/x-compress", {0, "\x1F\x9D"sv}},
    {"application/vnd.ms-cab-compressed", {0, "MSCF"sv}},
    {"application/x-rpm", {0, "\xED\xAB\xEE\xDB"sv}},
    {"application/vnd.debian.binary-package", {0, "!<arch>\ndebian-binary"sv}},
    {"application/x-archive", {0, "!<arch>\n"sv}},
    // Text formats.
    {"text/html", {0, "<!doctype html"sv}, {}, nullptr, Mode::Markup},
    {"text/html", {0, "<html"sv}, {}, nullptr, Mode::Markup},
    {"text/html", {0, "<head"sv}, {}, nullptr, Mode::Markup},
    {"text/html", {0, "<script"sv}, {}, nullptr, Mode::Markup},
    {"text/html", {0, "<iframe"sv}, {}, nullptr, Mode::Markup},
    {"text/html", {0, "<h1"sv}, {}, nullptr, Mode::Markup},
    {"text/html", {0, "<div"sv}, {}, nullptr, Mode::Markup},
    {"text/html", {0, "<font"sv}, {}, nullptr, Mode::Markup},
    {"text/html", {0, "<table"sv}, {}, nullptr, Mode::Markup},
    {"text/html", {0, "<a"sv}, {}, nullptr, Mode::Markup},
    {"text/html", {0, "<style"sv}, {}, nullptr, Mode::Markup},
    {"text/html", {0, "<title"sv}, {}, nullptr, Mode::Markup},
    {"text/html", {0, "<b"sv}, {}, nullptr, Mode::Markup},
    {"text/html", {0, "<body"sv}, {}, nullptr, Mode::Markup},
    {"text/html", {0, "<br"sv}, {}, nullptr, Mode::Markup},
    {"text/html", {0, "<p"sv}, {}, nullptr, Mode::Markup},
    {"text/html", {0, "<!--"sv}, {}, nullptr, Mode::Markup},
    {"text/xml", {0, "<?xml"sv}, {}, nullptr, Mode::Leading},
    {"text/x-shellscript", {0, "#!"sv}},
});

// Where markup may start: after a UTF-8 byte order mark and HTML whitespace.
std::size_t text_start(Bytes b) {
    std::size_t i = at(b, {0, "\xEF\xBB\xBF"sv}) ? 3 : 0;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\t' || b[i] == '\n' || b[i] == '\r' || b[i] == '\f')) {
        ++i;
    }
    return i;
}

bool markup_at(Bytes b, std::size_t start, std::string_view tag) {
    if (b.size() - start <= tag.size()) return false;  // the terminating byte must be there too
    if (!ascii_iequals(std::string_view(reinterpret_cast<const char*>(b.data()) + start, tag.size()), tag))
        return false;
    const std::uint8_t end = b[start + tag.size()];
    return end == ' ' || end == '>';
}

bool matches(const Signature& s, Bytes b, std::size_t text_offset) {
    switch (s.mode) {
        case Mode::Markup: return markup_at(b, text_offset, s.first.magic);
        case Mode::Leading: return at(b, {text_offset, s.first.magic});
        case Mode::Exact: break;
    }
    if (!at(b, s.first)) return false;
    if (!s.second.magic.empty() && !at(b, s.second)) return false;
    return s.check == nullptr || s.check(b);
}

}  // namespace

std::optional<std::string_view> sniff_content_type(std::span<const std::uint8_t> bytes) {
    const std::size_t text_offset = text_start(bytes);
    for (const auto& s : kSignatures) {
        if (matches(s, bytes, text_offset)) return s.type;
    }
    return std::nullopt;
}

}  // namespace nesk::assets
