#include "platform/pe_tables.h"

#include <cstdint>
#include <set>
#include <utility>

#include "platform/image_bytes.h"

namespace quorbelix {
namespace {

// The PE format's fields, by their offsets in its structures (as <windows.h> declares them, which
// this file does without so that it builds and is tested everywhere).
constexpr std::uint16_t kDosSignature = 0x5A4D;     // "MZ"
constexpr std::uint32_t kDosNewHeader = 0x3C;       // e_lfanew
constexpr std::uint32_t kNtSignature = 0x00004550;  // "PE\0\0"
constexpr std::uint32_t kFileHeaderSize = 20;       // IMAGE_FILE_HEADER
constexpr std::uint32_t kSectionCount = 2;          //   NumberOfSections
constexpr std::uint32_t kOptionalHeaderSize = 16;   //   SizeOfOptionalHeader
constexpr std::uint16_t kOptional32 = 0x10B;        // PE32's Magic
constexpr std::uint16_t kOptional64 = 0x20B;        // PE32+'s
constexpr std::uint32_t kDirectoryCount32 = 92;     // NumberOfRvaAndSizes, PE32
constexpr std::uint32_t kDirectoryCount64 = 108;    //   PE32+
constexpr std::uint32_t kExportDirectory = 0;       // DataDirectory entries, 8 bytes each
constexpr std::uint32_t kImportDirectory = 1;
constexpr std::uint32_t kSectionHeaderSize = 40;     // IMAGE_SECTION_HEADER
constexpr std::uint32_t kSectionVirtualSize = 8;     //   Misc.VirtualSize
constexpr std::uint32_t kSectionAddress = 12;        //   VirtualAddress
constexpr std::uint32_t kSectionRawSize = 16;        //   SizeOfRawData
constexpr std::uint32_t kSectionRawPointer = 20;     //   PointerToRawData
constexpr std::uint32_t kExportNameCount = 24;       // IMAGE_EXPORT_DIRECTORY.NumberOfNames
constexpr std::uint32_t kExportNames = 32;           //   AddressOfNames
constexpr std::uint32_t kImportDescriptorSize = 20;  // IMAGE_IMPORT_DESCRIPTOR
constexpr std::uint32_t kImportName = 12;            //   Name
// Windows' own loader long took no more; a crafted table of thousands would make every address
// cost thousands of comparisons.
constexpr std::uint16_t kMostSections = 96;

struct Section {
  std::uint32_t address = 0, extent = 0;      // in the loaded image
  std::uint32_t rawPointer = 0, rawSize = 0;  // in the file
};

// An image file's section table, and its relative addresses converted to file offsets.
class ImageFile {
 public:
  explicit ImageFile(const std::string& image) : image_(image) { Read(); }

  bool readable() const { return readable_; }
  // The directory entry `index`'s relative address, or 0.
  std::uint32_t Directory(std::uint32_t index) const {
    std::uint32_t address = 0;
    if (index >= directoryCount_ || !ReadAt(image_, directories_ + 8u * index, &address)) return 0;
    return address;
  }
  // The file offset of `address`, and where the bytes of its section end in the file.
  bool Offset(std::uint32_t address, std::uint64_t* offset, std::uint64_t* end) const {
    for (const Section& section : sections_) {
      const std::uint32_t into = address - section.address;
      if (address >= section.address && into < section.extent && into < section.rawSize) {
        *offset = std::uint64_t{section.rawPointer} + into;
        *end = std::uint64_t{section.rawPointer} + section.rawSize;
        return true;
      }
    }
    return false;
  }
  template <typename T>
  bool Field(std::uint32_t address, T* into) const {
    std::uint64_t offset = 0, end = 0;
    return Offset(address, &offset, &end) && offset + sizeof(T) <= end &&
           ReadAt(image_, offset, into);
  }
  bool Name(std::uint32_t address, std::string* name) const {
    std::uint64_t offset = 0, end = 0;
    return Offset(address, &offset, &end) && NameAt(image_, offset, end, name);
  }

 private:
  void Read() {
    std::uint16_t dosSignature = 0, sectionCount = 0, optionalSize = 0, magic = 0;
    std::uint32_t header = 0, ntSignature = 0;
    if (!ReadAt(image_, 0, &dosSignature) || dosSignature != kDosSignature ||
        !ReadAt(image_, kDosNewHeader, &header) || !ReadAt(image_, header, &ntSignature) ||
        ntSignature != kNtSignature ||
        !ReadAt(image_, std::uint64_t{header} + 4 + kSectionCount, &sectionCount) ||
        !ReadAt(image_, std::uint64_t{header} + 4 + kOptionalHeaderSize, &optionalSize)) {
      return;
    }
    const std::uint64_t optional = std::uint64_t{header} + 4 + kFileHeaderSize;
    if (!ReadAt(image_, optional, &magic)) return;
    const std::uint32_t countAt = magic == kOptional32   ? kDirectoryCount32
                                  : magic == kOptional64 ? kDirectoryCount64
                                                         : 0;
    if (countAt == 0 || !ReadAt(image_, optional + countAt, &directoryCount_)) return;
    directories_ = optional + countAt + 4;
    const std::uint64_t table = optional + optionalSize;
    for (std::uint16_t index = 0; index < sectionCount && index < kMostSections; ++index) {
      const std::uint64_t at = table + std::uint64_t{index} * kSectionHeaderSize;
      Section section;
      std::uint32_t virtualSize = 0;
      if (!ReadAt(image_, at + kSectionVirtualSize, &virtualSize) ||
          !ReadAt(image_, at + kSectionAddress, &section.address) ||
          !ReadAt(image_, at + kSectionRawSize, &section.rawSize) ||
          !ReadAt(image_, at + kSectionRawPointer, &section.rawPointer)) {
        return;
      }
      section.extent = virtualSize != 0 ? virtualSize : section.rawSize;
      sections_.push_back(section);
    }
    readable_ = true;
  }

  const std::string& image_;
  std::uint64_t directories_ = 0;
  std::uint32_t directoryCount_ = 0;
  std::vector<Section> sections_;
  bool readable_ = false;
};

char Lower(char letter) {
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

}  // namespace

std::vector<std::string> PeExportedNames(const std::string& image) {
  std::vector<std::string> names;
  const ImageFile file(image);
  const std::uint32_t directory = file.Directory(kExportDirectory);
  std::uint32_t count = 0, table = 0;
  if (!file.readable() || directory == 0 || !file.Field(directory + kExportNameCount, &count) ||
      !file.Field(directory + kExportNames, &table)) {
    return names;
  }
  // Each name's address takes 4 bytes of the file: no more of them than that, whatever the count
  // says, even where sections share their bytes.
  const std::uint64_t most = image.size() / 4;
  for (std::uint32_t index = 0; index < count && index < most && names.size() < kMostImageNames;
       ++index) {
    std::uint32_t address = 0;
    if (!file.Field(table + 4 * index, &address)) break;
    std::string name;
    if (file.Name(address, &name)) names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::string> PeImportedLibraries(const std::string& image) {
  std::vector<std::string> names;
  const ImageFile file(image);
  const std::uint32_t directory = file.Directory(kImportDirectory);
  if (!file.readable() || directory == 0) return names;
  std::set<std::string> seen;
  // The table ends at a descriptor whose name is 0. Each takes 20 bytes of the file: no more of
  // them than that, even where sections share their bytes.
  const std::uint64_t most = image.size() / kImportDescriptorSize;
  std::uint32_t at = directory;
  for (std::uint64_t index = 0; index < most && names.size() < kMostImageNames;
       ++index, at += kImportDescriptorSize) {
    std::uint32_t address = 0;
    if (!file.Field(at + kImportName, &address) || address == 0) break;
    std::string name;
    if (!file.Name(address, &name)) continue;
    std::string folded = name;
    for (char& letter : folded) letter = Lower(letter);
    if (seen.insert(std::move(folded)).second) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace quorbelix
