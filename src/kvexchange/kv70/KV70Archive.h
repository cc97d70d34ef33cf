#pragma once
// The record archive of the Kestova 7 files: the engine of the Kestova 6 archive, with no
// text-run operations (Kestova 7 keeps its texts as RTF).

#include <cstdint>

#include "kvexchange/archive/RecordArchive.h"

namespace formatKV70 {

class write_context;

class archive : public kvformat::archive_engine<archive, write_context> {
 public:
  using archive_engine::archive_engine;
  static constexpr bool kestova7 = true;
};

using reader = kvformat::reader;
using file_block = kvformat::file_block;
namespace pointer = kvformat::pointer;
using record_scope = kvformat::record_scope;
using array_scope = kvformat::array_scope;
using struct_scope = kvformat::struct_scope;
using unswapped_scope = kvformat::unswapped_scope;
using serializable = kvformat::basic_serializable<archive>;

}  // namespace formatKV70
