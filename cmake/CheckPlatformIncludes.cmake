# The platform layer's include rules:
# - no header of src/platform includes a Qt header: Qt stays in the .cpp files, behind
#   Opaque<> or a pointer to a forward-declared class;
# - no header of src/platform includes a UNO header (the office's API): the Calc bridge keeps
#   it in its .cpp file;
# - nothing in src/platform/win includes src/platform/afx: the window system reaches the class
#   library only through the hooks it installs (win/WndHooks.h).
# Checked when the project is configured, and by the test platform_includes
# (cmake -DVELLARA_SOURCE_DIR=<source tree> -P this file).

function(vellara_check_platform_includes source_dir)
  set(src "${source_dir}/src")
  set(qt_problems "")
  file(GLOB_RECURSE headers RELATIVE "${src}" "${src}/platform/*.h")
  foreach(file IN LISTS headers)
    file(STRINGS "${src}/${file}" found REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q")
    foreach(line IN LISTS found)
      string(APPEND qt_problems "\n  ${file}: ${line}")
    endforeach()
  endforeach()
  set(uno_problems "")
  foreach(file IN LISTS headers)
    file(STRINGS "${src}/${file}" found
         REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](com/sun/star|cppu|cppuhelper|rtl|osl|sal|uno|typelib)/")
    foreach(line IN LISTS found)
      string(APPEND uno_problems "\n  ${file}: ${line}")
    endforeach()
  endforeach()
  set(layer_problems "")
  file(GLOB_RECURSE window_files RELATIVE "${src}" "${src}/platform/win/*.h" "${src}/platform/win/*.cpp")
  foreach(file IN LISTS window_files)
    file(STRINGS "${src}/${file}" found REGEX "^[ \t]*#[ \t]*include[ \t]*\"platform/afx/")
    foreach(line IN LISTS found)
      string(APPEND layer_problems "\n  ${file}: ${line}")
    endforeach()
  endforeach()
  set(message "")
  if(qt_problems)
    string(APPEND message "Platform headers include Qt headers; keep Qt in the .cpp files (Opaque<> or a "
                          "forward-declared class in the header):${qt_problems}\n")
  endif()
  if(uno_problems)
    string(APPEND message "Platform headers include UNO headers; keep the office's API in the .cpp files:${uno_problems}\n")
  endif()
  if(layer_problems)
    string(APPEND message "The window system includes the class library; reach it through the hooks of "
                          "platform/win/WndHooks.h instead:${layer_problems}\n")
  endif()
  if(message)
    message(FATAL_ERROR "${message}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  vellara_check_platform_includes("${VELLARA_SOURCE_DIR}")
else()
  vellara_check_platform_includes("${PROJECT_SOURCE_DIR}")
endif()
