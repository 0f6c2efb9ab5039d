# Build helpers shared by every folder: IDL compilation, tests under Wine, COM
# server registration fixtures.

set(KORVANE_IDL_INCLUDE /usr/include/wine/wine/windows CACHE PATH "Platform IDL files (libwine-dev)")
set(KORVANE_STDOLE_DIR /usr/lib/x86_64-linux-gnu/wine/x86_64-windows CACHE PATH "Folder of stdole2.tlb")

# korvane_idl(<name> <file.idl> [NO_TLB] [INCLUDES dir...])
# Compiles an IDL file into <name>.h, <name>_i.c and <name>.tlb in the current
# binary folder, and makes a static library <name>_idl holding the GUIDs whose
# users get the header folder on their include path (for C, C++ and RC).
# NO_TLB: the IDL has no library block, so widl writes no type library; asking
# for one would leave a missing output that reruns widl (and relinks every
# user) on each build.
function(korvane_idl name idl)
  cmake_parse_arguments(K "NO_TLB" "" "INCLUDES" ${ARGN})
  get_filename_component(idl_abs ${idl} ABSOLUTE)
  get_filename_component(idl_dir ${idl_abs} DIRECTORY)
  set(out ${CMAKE_CURRENT_BINARY_DIR})
  set(incs -I${KORVANE_IDL_INCLUDE} -I${idl_dir})
  foreach(i ${K_INCLUDES})
    list(APPEND incs -I${i})
  endforeach()
  set(widl ${KORVANE_WIDL} -m64 ${incs} -L${KORVANE_STDOLE_DIR})
  set(outputs ${out}/${name}.h ${out}/${name}_i.c)
  set(commands
    COMMAND ${widl} -h -o ${out}/${name}.h ${idl_abs}
    COMMAND ${widl} -u -o ${out}/${name}_i.c ${idl_abs})
  if(NOT K_NO_TLB)
    list(APPEND outputs ${out}/${name}.tlb)
    list(APPEND commands COMMAND ${widl} -t -o ${out}/${name}.tlb ${idl_abs})
  endif()
  add_custom_command(OUTPUT ${outputs} ${commands}
    DEPENDS ${idl_abs}
    COMMENT "widl ${name}"
    VERBATIM)
  add_custom_target(${name}_idl_gen DEPENDS ${outputs})
  add_library(${name}_idl STATIC ${out}/${name}_i.c ${out}/${name}.h)
  add_dependencies(${name}_idl ${name}_idl_gen)
  target_include_directories(${name}_idl PUBLIC ${out})
  if(NOT K_NO_TLB)
    set_target_properties(${name}_idl PROPERTIES KORVANE_TLB ${out}/${name}.tlb)
  endif()
endfunction()

# korvane_embed_tlb(<target> <idl name> <rc file>): marks the rc file as
# depending on the type library so windres runs after widl.
function(korvane_embed_tlb target idlname rcfile)
  get_target_property(tlb ${idlname}_idl KORVANE_TLB)
  set_source_files_properties(${rcfile} PROPERTIES OBJECT_DEPENDS ${tlb})
  add_dependencies(${target} ${idlname}_idl_gen)
endfunction()

# korvane_com_server(<target>): a CTest fixture com_<target> that registers the
# server into the test prefix with regsvr32 before the tests that need it.
function(korvane_com_server target)
  add_test(NAME register_${target}
    COMMAND ${KORVANE_TOOLS}/wine-regsvr.sh --prefix ${KORVANE_PREFIX} $<TARGET_FILE:${target}>)
  set_tests_properties(register_${target} PROPERTIES
    FIXTURES_SETUP com_${target} FIXTURES_REQUIRED wine_session TIMEOUT 120)
endfunction()

# korvane_test(<name> SOURCES ... [LIBS ...] [SERVERS target...] [TIMEOUT s] [DESKTOP])
# A GoogleTest program run under Wine by CTest. SERVERS are COM servers that
# must be registered in the prefix first. DESKTOP marks a test that shows
# windows or message boxes, or looks for them: such tests take turns on the
# prefix's one display, so one test's windows never meet another's checks.
function(korvane_test name)
  cmake_parse_arguments(K "DESKTOP" "TIMEOUT" "SOURCES;LIBS;SERVERS" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_link_libraries(${name} PRIVATE ${K_LIBS} GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set(fixtures wine_session)
  foreach(s ${K_SERVERS})
    list(APPEND fixtures com_${s})
  endforeach()
  if(NOT K_TIMEOUT)
    set(K_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${fixtures}" TIMEOUT ${K_TIMEOUT})
  if(K_DESKTOP)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK main_desktop)
  endif()
endfunction()
