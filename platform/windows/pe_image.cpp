#include "platform/windows/pe_image.h"

#include <cstring>

#include "platform/image_bytes.h"

namespace quorbelix {

std::vector<std::string> PeExportedNames(HMODULE module) {
  std::vector<std::string> names;
  const auto* const base = reinterpret_cast<const unsigned char*>(module);
  if (base == nullptr) return names;
  // A loaded module: its headers and tables lie at their relative addresses.
  const auto* const dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return names;
  const auto* const nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE ||
      nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_EXPORT) {
    return names;
  }
  // The loader does not check the export table, so every address is kept inside the image.
  const DWORD extent = nt->OptionalHeader.SizeOfImage;
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (directory.VirtualAddress == 0 || directory.VirtualAddress > extent ||
      extent - directory.VirtualAddress < sizeof(IMAGE_EXPORT_DIRECTORY)) {
    return names;
  }
  const auto* const exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  if (exports->AddressOfNames > extent ||
      (extent - exports->AddressOfNames) / sizeof(DWORD) < exports->NumberOfNames) {
    return names;
  }
  const auto* const nameAddresses = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD index = 0; index < exports->NumberOfNames; ++index) {
    const DWORD name = nameAddresses[index];
    if (name >= extent) continue;
    const char* const text = reinterpret_cast<const char*>(base + name);
    names.emplace_back(text, strnlen(text, extent - name));
  }
  return names;
}

std::vector<std::string> PeImportedLibraries(const std::wstring& path) {
  std::vector<std::string> names;
  std::ifstream file(path.c_str(), std::ios::binary);
  const std::string image = ReadWholeImage(file);

  // A file: every table is found by converting its relative address through the section table.
  IMAGE_DOS_HEADER dos;
  DWORD signature = 0;
  IMAGE_FILE_HEADER header;
  if (!ReadAt(image, 0, &dos) || dos.e_magic != IMAGE_DOS_SIGNATURE ||
      !ReadAt(image, static_cast<std::uint64_t>(dos.e_lfanew), &signature) ||
      signature != IMAGE_NT_SIGNATURE ||
      !ReadAt(image, static_cast<std::uint64_t>(dos.e_lfanew) + 4, &header)) {
    return names;
  }
  const std::uint64_t optional = static_cast<std::uint64_t>(dos.e_lfanew) + 4 + sizeof header;
  WORD magic = 0;
  if (!ReadAt(image, optional, &magic)) return names;
  IMAGE_DATA_DIRECTORY imports{};
  if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
    IMAGE_OPTIONAL_HEADER32 optionalHeader;
    if (!ReadAt(image, optional, &optionalHeader) ||
        optionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT) {
      return names;
    }
    imports = optionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  } else if (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
    IMAGE_OPTIONAL_HEADER64 optionalHeader;
    if (!ReadAt(image, optional, &optionalHeader) ||
        optionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT) {
      return names;
    }
    imports = optionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  } else {
    return names;
  }
  const std::uint64_t sections = optional + header.SizeOfOptionalHeader;
  auto fileOffset = [&](DWORD address, std::uint64_t* offset) {
    for (WORD index = 0; index < header.NumberOfSections; ++index) {
      IMAGE_SECTION_HEADER section;
      if (!ReadAt(image, sections + std::uint64_t{index} * sizeof section, &section)) return false;
      const DWORD extent =
          section.Misc.VirtualSize != 0 ? section.Misc.VirtualSize : section.SizeOfRawData;
      if (address >= section.VirtualAddress && address - section.VirtualAddress < extent) {
        *offset = std::uint64_t{section.PointerToRawData} + (address - section.VirtualAddress);
        return true;
      }
    }
    return false;
  };
  std::uint64_t at = 0;
  if (imports.VirtualAddress == 0 || !fileOffset(imports.VirtualAddress, &at)) return names;
  for (;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    IMAGE_IMPORT_DESCRIPTOR descriptor;
    if (!ReadAt(image, at, &descriptor) || descriptor.Name == 0) break;
    std::uint64_t name = 0;
    if (fileOffset(descriptor.Name, &name)) names.push_back(TextAt(image, name));
  }
  return names;
}

}  // namespace quorbelix
