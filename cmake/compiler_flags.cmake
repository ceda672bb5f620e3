# Warnings and source encoding, in one place for every target of the project.
if(MSVC)
  add_compile_options(/W4 /WX /permissive- /utf-8)
else()
  add_compile_options(-Wall -Wextra -pedantic -Werror)
endif()
