# The Ruby extension Pelomarix: Pelomarix.so in ${CMAKE_BINARY_DIR}/ruby, so
# that scripts and tests load it with `ruby -I <build>/ruby -e 'require "Pelomarix"'`.
# Its sources are the entry source src/Pelomarix.cpp and the wrappers of every
# part under src/<part>/RUBY/.

find_package(Ruby 3.1 REQUIRED)
# Ruby's headers come in as system headers, out of the project's warnings.
add_library(pelomarix_ruby INTERFACE)
target_include_directories(pelomarix_ruby SYSTEM INTERFACE ${Ruby_INCLUDE_DIRS})
target_link_libraries(pelomarix_ruby INTERFACE ${Ruby_LIBRARIES})

file(GLOB PELOMARIX_RUBY_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/Pelomarix.cpp
  ${CMAKE_SOURCE_DIR}/src/*/RUBY/*.cpp)

# The compiled sources, shared with the test extension of tests/RUBY.
add_library(PelomarixRubyObjects OBJECT ${PELOMARIX_RUBY_SOURCES})
target_include_directories(PelomarixRubyObjects PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(PelomarixRubyObjects PUBLIC libPelomarix pelomarix_flags pelomarix_ruby)

add_library(PelomarixRuby MODULE)
target_link_libraries(PelomarixRuby PRIVATE PelomarixRubyObjects)
set_target_properties(PelomarixRuby PROPERTIES
  PREFIX ""
  OUTPUT_NAME Pelomarix
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/ruby
  BUILD_RPATH "$<TARGET_FILE_DIR:libPelomarix>")

# The gem lays the extension beside the core library: the extension looks
# for it there (and only there), wherever the gem is installed.
option(PELOMARIX_GEM "Build the Ruby extension to find the core library beside itself (the gem)" OFF)
if(PELOMARIX_GEM)
  set_target_properties(PelomarixRuby PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN")
endif()
