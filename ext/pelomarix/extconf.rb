# Builds the extension of the gem from the sources the gem carries, through
# CMake (Release, no sanitizers, no tests): `gem install` runs this script,
# then `make` and `make install` with the Makefile it writes. The install
# copies Pelomarix.so and the core library libPelomarix.so side by side; the
# extension finds the library beside itself, wherever the gem lies.
#
# Environment: PELOMARIX_BUILD_JOBS, the jobs of the build (all processors
# by default); PELOMARIX_BUILD_LOG, a file that the build's output goes to
# as it runs (gem install shows it only once the build has ended, if at all):
# /dev/tty shows it in the terminal. A compiler cache (ccache) is used when
# the machine has one.
require "etc"
require "rbconfig"

root = File.expand_path("../..", __dir__)
build = File.join(root, "build", "gem")
jobs = ENV.fetch("PELOMARIX_BUILD_JOBS", Etc.nprocessors.to_s)
abort "PELOMARIX_BUILD_JOBS must be a number of jobs" unless jobs.match?(/\A[1-9][0-9]*\z/)

log = ENV.fetch("PELOMARIX_BUILD_LOG", "")
unless log.empty?
  # gem install runs this script in the gem's own folder.
  abort "PELOMARIX_BUILD_LOG must be an absolute path" unless log.start_with?("/")
  begin
    File.open(log, "a") {}
  rescue SystemCallError => e
    abort "PELOMARIX_BUILD_LOG: #{log} cannot be written (#{e.message})"
  end
end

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
# With a log, each step's output goes to it too, and the step fails as the
# command does.
shell = log.empty? ? "" : "SHELL := /bin/bash\n.SHELLFLAGS := -o pipefail -c\n"
tee = log.empty? ? "" : " 2>&1 | tee -a #{quote.(log)}"

File.write("Makefile", <<~MAKE)
  # Written by extconf.rb.
  export CCACHE_BASEDIR := #{root.gsub("$", "$$")}
  export CCACHE_NOHASHDIR := 1
  sitearchdir = #{dest.gsub("$", "$$")}
  BUILD = #{quote.(build)}
  #{shell}
  all:
  \t#{configure.map(&quote).join(" ")}#{tee}
  \t#{quote.(cmake)} --build $(BUILD) -j #{jobs} --target PelomarixRuby#{tee}

  install: all
  \tmkdir -p "$(DESTDIR)$(sitearchdir)"
  \tcp $(BUILD)/ruby/Pelomarix.so $(BUILD)/libPelomarix.so "$(DESTDIR)$(sitearchdir)/"
  \trm -rf $(BUILD)
  \trmdir --ignore-fail-on-non-empty #{quote.(File.dirname(build))}

  clean:
  \trm -rf $(BUILD)

  .PHONY: all install clean
MAKE
