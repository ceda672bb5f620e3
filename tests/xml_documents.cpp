// xml_documents FOLDER: writes each of the documents of xml_documents.h to FOLDER/NAME.xml, as
// bytes, for the Windows leg to hold its own to the native build's (xml_documents.cmake), less the
// JUnit report's line naming the system.
#include "tests/xml_documents.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: xml_documents FOLDER\n";
    return 2;
  }
  for (auto [name, document] : quorbelix::testing::XmlDocuments()) {
    // The JUnit report names the system it was built for, the one line the builds differ in.
    const std::size_t platform = document.find("<property name=\"platform\"");
    if (platform != std::string::npos)
      document.erase(platform, document.find('\n', platform) + 1 - platform);
    const std::string path = std::string(argv[1]) + "/" + name + ".xml";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << document;
    file.close();
    if (!file) {
      std::cerr << "xml_documents: cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
