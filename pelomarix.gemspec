# The Ruby extension Pelomarix as a gem, built from the sources it carries
# when it is installed (CMake and a C++17 compiler; no network):
#
#   gem build pelomarix.gemspec
#   gem install --local pelomarix-<version>.gem
#   ruby -e 'require "pelomarix"'     # or "Pelomarix", the extension's name
root = __dir__
version = File.read(File.join(root, "CMakeLists.txt"))[/project\(Pelomarix VERSION ([0-9.]+)/, 1]

Gem::Specification.new do |s|
  s.name = "pelomarix"
  s.version = version
  s.summary = "Finite element results and classical laminate analysis"
  s.description = "The Ruby extension Pelomarix over the C++17 library libPelomarix: finite element " \
                  "models and results, and classical laminate analysis."
  s.authors = ["The Pelomarix developers"]
  s.required_ruby_version = ">= 3.1"
  # What the build needs: the sources, the build files and the generators of
  # the examples the build describes; the Ruby reference the README sends to
  # (docs/); the file that `require "pelomarix"` loads. No tests, benchmarks
  # or fuzz targets. (The project has no licence of its own yet: no field.)
  s.files = Dir.chdir(root) do
    Dir["CMakeLists.txt", "README.md", "cmake/**/*", "src/**/*", "ext/**/*", "examples/*", "docs/**/*",
        "lib/**/*.rb"]
      .select { |f| File.file?(f) }
  end
  s.require_paths = ["lib"]
  s.extensions = ["ext/pelomarix/extconf.rb"]
end
