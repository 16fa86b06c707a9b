# corvel_embed_text(target name file): compiles the file's bytes into the
# target as `corvel::embedded::<name>`, a std::string_view.
function(corvel_embed_text target name file)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${name}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${out} -DNAME=${name}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed_text.cmake
    DEPENDS ${file} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed_text.cmake VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
