// A file source that also owns tag containers, which a decoder fills while
// opening its file.
#pragma once

#include "audio/au_file_in.h"
#include "audio/tag_containers.h"

namespace kelvo {

class TAuTaggedFileIn : public TAuFileIn {
 public:
  TId3v1Tags& Id3v1Tags() { return FId3v1Tags; }
  TId3v2Tags& Id3v2Tags() { return FId3v2Tags; }
  TAPEv2Tags& APEv2Tags() { return FAPEv2Tags; }

 protected:
  TId3v1Tags FId3v1Tags;
  TId3v2Tags FId3v2Tags;
  TAPEv2Tags FAPEv2Tags;
};

}  // namespace kelvo
