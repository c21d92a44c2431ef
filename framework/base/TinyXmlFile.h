// The one way this program reads a file with TinyXML (layout scripts, the
// quick-talk list): whole, with the legacy encoding so GBK names and values
// stay byte for byte (the UTF-8 reader would split or reject them), and never
// deeper than the engine's XML limit. TinyXML's parse recurses once per
// element level, so a document nested too deeply is refused before TinyXML
// sees it, with a log line naming the file.
#pragma once

class TiXmlDocument;

// False when the file can't be read, nests too deeply or fails to parse.
bool LoadTinyXmlFile(const char* path, TiXmlDocument* document);
