# Builds the extension of the gem from the sources the gem carries, through
# CMake (Release, no sanitizers, no tests): `gem install` runs this script,
# then `make` and `make install` with the Makefile it writes. The install
# copies Pelomarix.so and the core library libPelomarix.so side by side; the
# extension finds the library beside itself, wherever the gem lies.
#
# Environment: PELOMARIX_BUILD_JOBS, the jobs of the build (all processors
# by default); a compiler cache (ccache) is used when the machine has one.
require "etc"
require "rbconfig"

root = File.expand_path("../..", __dir__)
build = File.join(root, "build", "gem")
jobs = ENV.fetch("PELOMARIX_BUILD_JOBS", Etc.nprocessors.to_s)
abort "PELOMARIX_BUILD_JOBS must be a number of jobs" unless jobs.match?(/\A[1-9][0-9]*\z/)

cmake = ENV.fetch("CMAKE", "cmake")
abort "cmake is needed to build the Pelomarix extension" unless system(cmake, "--version", out: File::NULL)

configure = [cmake, "-S", root, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DPELOMARIX_SANITIZE=OFF",
             "-DPELOMARIX_TESTS=OFF", "-DPELOMARIX_BENCH=OFF", "-DPELOMARIX_FUZZ=OFF",
             "-DPELOMARIX_GEM=ON", "-DRuby_EXECUTABLE=#{RbConfig.ruby}"]
if system("ccache", "--version", out: File::NULL, err: File::NULL)
  configure << "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
end

# Make's own escapes: "$" doubled; the words quoted for the shell.
quote = ->(word) { "'" + word.gsub("'", "'\\\\''").gsub("$", "$$") + "'" }
dest = RbConfig::CONFIG["sitearchdir"]

File.write("Makefile", <<~MAKE)
  # Written by extconf.rb.
  export CCACHE_BASEDIR := #{root.gsub("$", "$$")}
  export CCACHE_NOHASHDIR := 1
  sitearchdir = #{dest.gsub("$", "$$")}
  BUILD = #{quote.(build)}

  all:
  \t#{configure.map(&quote).join(" ")}
  \t#{quote.(cmake)} --build $(BUILD) -j #{jobs} --target PelomarixRuby

  install: all
  \tmkdir -p "$(DESTDIR)$(sitearchdir)"
  \tcp $(BUILD)/ruby/Pelomarix.so $(BUILD)/libPelomarix.so "$(DESTDIR)$(sitearchdir)/"
  \trm -rf $(BUILD)
  \trmdir --ignore-fail-on-non-empty #{quote.(File.dirname(build))}

  clean:
  \trm -rf $(BUILD)

  .PHONY: all install clean
MAKE
