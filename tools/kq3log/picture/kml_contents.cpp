#include "kq3log/picture/kml_contents.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <sstream>

namespace {

// Compares the local name only, so a namespace prefix makes no difference.
bool Named(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

const xmlNode* Child(const xmlNode* node, const char* name) {
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (Named(c, name)) return c;
  }
  return nullptr;
}

// Accepts null, so a missing child reads as empty text. xmlNodeGetContent returns a copy that has
// to be freed here.
std::string Text(const xmlNode* node) {
  if (node == nullptr) return "";
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return text;
}

// Tuples are separated by white space: "8.5,47.3,410.0" gives longitude 8.5 and latitude 47.3, and
// the height is ignored. A tuple without two leading numbers is skipped.
std::vector<GeoPoint> Points(const std::string& coordinates) {
  std::vector<GeoPoint> points;
  std::istringstream in(coordinates);
  for (std::string triple; in >> triple;) {
    GeoPoint p;
    char comma = 0;
    std::istringstream t(triple);
    if (t >> p.longitude >> comma >> p.latitude) points.push_back(p);
  }
  return points;
}

// Loops over siblings and recurses into children, so Placemarks inside a Folder are found too.
// Document order is kept, and the track is drawn in that order.
void Collect(const xmlNode* node, KmlContents& contents) {
  for (const xmlNode* n = node; n != nullptr; n = n->next) {
    if (Named(n, "Placemark")) {
      if (const xmlNode* line = Child(n, "LineString")) {
        for (const GeoPoint& p : Points(Text(Child(line, "coordinates")))) contents.track.push_back(p);
      } else if (const xmlNode* point = Child(n, "Point")) {
        const auto at = Points(Text(Child(point, "coordinates")));
        if (!at.empty()) contents.pins.push_back({Text(Child(n, "name")), Text(Child(n, "styleUrl")) == "#open", at[0]});
      }
    }
    Collect(n->children, contents);
  }
}

}  // namespace

sys::Result<KmlContents> ReadKml(const std::string& path) {
  xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return sys::Failure(path + ": not a well-formed XML file");
  KmlContents contents;
  Collect(xmlDocGetRootElement(doc), contents);
  xmlFreeDoc(doc);
  return contents;
}
