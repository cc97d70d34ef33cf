#pragma once
// The record archive of the Kestova 6 files.

#include <cstdint>

#include "kvexchange/archive/RecordArchive.h"

namespace formatKV60 {

class write_context;
class RnKVTextScript;

class archive : public kvformat::archive_engine<archive, write_context> {
 public:
  using archive_engine::archive_engine;
  using archive_engine::io_array;
  static constexpr bool kestova7 = false;

  // One style run of a text: 20 bytes inside a structure scope.
  void io_text_script(RnKVTextScript* run);
  void io_text_script_array(RnKVTextScript* runs, std::int64_t n);
  void io_array(RnKVTextScript* runs, std::int64_t n) { io_text_script_array(runs, n); }
};

using reader = kvformat::reader;
using file_block = kvformat::file_block;
namespace pointer = kvformat::pointer;
using record_scope = kvformat::record_scope;
using array_scope = kvformat::array_scope;
using struct_scope = kvformat::struct_scope;
using unswapped_scope = kvformat::unswapped_scope;
using serializable = kvformat::basic_serializable<archive>;

}  // namespace formatKV60
