#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "assets/content_sniffer.hpp"

namespace nesk::assets {
namespace {

using namespace std::string_literals;

std::optional<std::string_view> sniff(const std::string& bytes) {
    return sniff_content_type({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// A zip local file header for `name` with `size` stored bytes of content.
std::string zip_entry(const std::string& name, const std::string& content) {
    std::string h = "PK\x03\x04"s + std::string(14, '\0');
    for (int i = 0; i < 4; ++i) h += char((content.size() >> (8 * i)) & 0xFF);  // packed size
    for (int i = 0; i < 4; ++i) h += char((content.size() >> (8 * i)) & 0xFF);  // real size
    h += char(name.size() & 0xFF);
    h += char(name.size() >> 8);
    h += "\0\0"s;
    return h + name + content;
}

std::string ftyp(const std::string& brand) { return "\0\0\0\x18"s + "ftyp" + brand + "\0\0\0\0"s; }

TEST(ContentSniffer, SignaturesInGroupOrder) {
    std::string tar(512, '\0');
    tar.replace(0, 8, "file.txt");
    tar.replace(257, 6, "ustar\0"s);
    std::string mobi(80, '\0');
    mobi.replace(60, 8, "BOOKMOBI");

    const struct {
        std::string bytes;
        const char* type;
    } cases[] = {
        {"\x7F"
         "ELF\x02\x01\x01"s,
         "application/x-executable"},
        {"\xCF\xFA\xED\xFE\x0C\x00\x00\x01"s, "application/x-mach-binary"},
        {"MZ\x90\x00"s, "application/vnd.microsoft.portable-executable"},
        {"\0asm\x01\0\0\0"s, "application/wasm"},
        {"-----BEGIN CERTIFICATE-----\nMIIB"s, "application/x-x509-ca-cert"},
        {zip_entry("mimetype", "application/epub+zip"), "application/epub+zip"},
        {mobi, "application/x-mobipocket-ebook"},
        {"\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s, "image/png"},
        {"\xFF\xD8\xFF\xE0\0\x10JFIF"s, "image/jpeg"},
        {"GIF89a\x01\0"s, "image/gif"},
        {"RIFF\x24\0\0\0WEBPVP8 "s, "image/webp"},
        {"BM\x36\x30\0\0"s, "image/bmp"},
        {"\0\0\x01\0\x01\0\x20\x20"s, "image/vnd.microsoft.icon"},
        {"II*\0\x08\0\0\0"s, "image/tiff"},
        {ftyp("avif"), "image/avif"},
        {ftyp("heic"), "image/heic"},
        {ftyp("isom"), "video/mp4"},
        {ftyp("qt  "), "video/quicktime"},
        {"\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\x82\x84webm"s, "video/webm"},
        {"\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\x82\x88matroska"s, "video/x-matroska"},
        {"RIFF\x24\0\0\0AVI LIST"s, "video/x-msvideo"},
        {"ID3\x04\0\0\0\0\0\0"s, "audio/mpeg"},
        {"\xFF\xFB\x90\x64"s, "audio/mpeg"},
        {"fLaC\0\0\0\x22"s, "audio/flac"},
        {"OggS\0\x02"s, "audio/ogg"},
        {"RIFF\x24\0\0\0WAVEfmt "s, "audio/wav"},
        {ftyp("M4A "), "audio/mp4"},
        {"#!AMR\n"s, "audio/amr"},
        {"wOF2\0\x01\0\0"s, "font/woff2"},
        {"wOFF\0\x01\0\0"s, "font/woff"},
        {"\0\x01\0\0\0\x10\0\x80"s, "font/ttf"},
        {"OTTO\0\x0A"s, "font/otf"},
        {"%PDF-1.7\n"s, "application/pdf"},
        {"{\\rtf1\\ansi"s, "application/rtf"},
        {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s, "application/x-ole-storage"},
        {zip_entry("[Content_Types].xml", "<Types/>") + zip_entry("word/document.xml", "<w/>"),
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {zip_entry("xl/workbook.xml", "<w/>"), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {zip_entry("readme.txt", "hello"), "application/zip"},
        {"\x1F\x8B\x08\0"s, "application/gzip"},
        {"BZh91AY"s, "application/x-bzip2"},
        {"\xFD"
         "7zXZ\0\0"s,
         "application/x-xz"},
        {"7z\xBC\xAF\x27\x1C\0\x04"s, "application/x-7z-compressed"},
        {"Rar!\x1A\x07\x01\0"s, "application/vnd.rar"},
        {tar, "application/x-tar"},
        {"\x28\xB5\x2F\xFD\x24"s, "application/zstd"},
    };
    for (const auto& c : cases) EXPECT_EQ(sniff(c.bytes), c.type) << c.type;
}

TEST(ContentSniffer, TextFormatsByOpeningMarkup) {
    const struct {
        std::string bytes;
        std::optional<std::string_view> type;
    } cases[] = {
        {"<!DOCTYPE html>\n<html>", "text/html"},
        {"<!doctype HTML><p>", "text/html"},
        {" \t\r\n\f<HTML lang=en>", "text/html"},
        {"\xEF\xBB\xBF<head>"s, "text/html"},
        {"<script>alert(1)</script>", "text/html"},
        {"<iframe src=x>", "text/html"},
        {"<h1>Title", "text/html"},
        {"<DIV class=a>", "text/html"},
        {"<font face=x>", "text/html"},
        {"<table>", "text/html"},
        {"<a href=/>", "text/html"},
        {"<style>", "text/html"},
        {"<title>x", "text/html"},
        {"<b>bold", "text/html"},
        {"<body>", "text/html"},
        {"<br>", "text/html"},
        {"<p>", "text/html"},
        {"<!-- note -->", "text/html"},
        {"<?xml version=\"1.0\"?>", "text/xml"},
        {"  <?xml version=\"1.0\"?>", "text/xml"},
        {"#!/bin/sh\necho hi", "text/x-shellscript"},
        // Tag names must end at a space or ">": these are not HTML openings.
        {"<bold>", std::nullopt},
        {"<p", std::nullopt},
        {"<html\n", std::nullopt},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", std::nullopt},
        {"x <html>", std::nullopt},
        {"plain words", std::nullopt},
        {"{\"json\":true}", std::nullopt},
        {"", std::nullopt},
        {"\xEF\xBB", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(sniff(c.bytes), c.type) << c.bytes;
}

}  // namespace
}  // namespace nesk::assets
