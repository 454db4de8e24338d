# One place for the language standard, the warnings and the sanitizers.
add_library(rotafor_standard INTERFACE)
target_compile_features(rotafor_standard INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(rotafor_standard INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                  -Wno-sign-conversion)
if(ROTAFOR_SANITIZE)
  target_compile_options(rotafor_standard INTERFACE -fsanitize=address,undefined
                                                    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(rotafor_standard INTERFACE -fsanitize=address,undefined)
endif()
