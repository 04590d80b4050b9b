# Shaders live as their own files beside the code that uses them; at build time
# each becomes a C string named shader_<file stem>_<extension> (for example
# picture/blit.frag -> shader_blit_frag) in generated/<folder>_shaders.h/.cpp.
function(zelk_embed_shaders folder out_var files)
  set(header ${CMAKE_BINARY_DIR}/generated/${folder}_shaders.h)
  set(source ${CMAKE_BINARY_DIR}/generated/${folder}_shaders.cpp)
  add_custom_command(
    OUTPUT ${header} ${source}
    COMMAND ${CMAKE_COMMAND} -DHEADER=${header} -DSOURCE=${source}
            "-DFILES=${files}" -P ${CMAKE_SOURCE_DIR}/cmake/embed_run.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/embed_run.cmake
    VERBATIM
    COMMENT "Embedding ${folder} shaders")
  set(${out_var} ${source} PARENT_SCOPE)
endfunction()
