#pragma once
// An XML document read back by a real parser (python3's ElementTree) and
// told as one line per element, "path attr=value ...: text", in document
// order, so a test checks what a board would read element by element.
// "" when python3 is missing; "not well formed: ..." when the parser
// refuses the document.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace zelmor::testing {

inline bool HavePython3() { return ::access("/usr/bin/python3", X_OK) == 0; }

inline std::string XmlOutline(const std::string& xml) {
  if (!HavePython3()) return "";
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("zelmor-xml-" + std::to_string(::getpid()) + ".xml");
  std::ofstream(file, std::ios::binary) << xml;
  static constexpr const char* kScript =
      "import sys, xml.etree.ElementTree as T\n"
      "try:\n"
      "    root = T.parse(sys.argv[1]).getroot()\n"
      "except T.ParseError as e:\n"
      "    print('not well formed:', e); sys.exit(0)\n"
      "def walk(e, path):\n"
      "    path = path + '/' + e.tag if path else e.tag\n"
      "    attrs = ''.join(' %s=%s' % (k, v) for k, v in e.attrib.items())\n"
      "    print('%s%s: %s' % (path, attrs, (e.text or '').strip()))\n"
      "    for c in e: walk(c, path)\n"
      "walk(root, '')\n";
  const std::filesystem::path script = file.string() + ".py";
  std::ofstream(script) << kScript;
  std::string out;
  if (FILE* p = ::popen(("/usr/bin/python3 " + script.string() + " " + file.string()).c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ::pclose(p);
  }
  std::filesystem::remove(file);
  std::filesystem::remove(script);
  return out;
}

}  // namespace zelmor::testing
