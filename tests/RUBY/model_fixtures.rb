require "tmpdir"

# Models for the tests of the database classes: a small hand-written deck,
# and the shared fixture files of the project, read in place.
module ModelFixtures
  # A 2 x 1 plate of two quadrilaterals and one triangle, with a rigid
  # element, a rectangular system moved by (10, 0, 0), one shell property
  # and one material.
  SMALL_DECK = <<~BDF
    BEGIN BULK
    CORD2R  5       0       10.0    0.0     0.0     10.0    0.0     1.0
            11.0    0.0     0.0
    GRID    1               0.0     0.0     0.0
    GRID    2               1.0     0.0     0.0
    GRID    3               2.0     0.0     0.0
    GRID    4               0.0     1.0     0.0
    GRID    5               1.0     1.0     0.0
    GRID    6               2.0     1.0     0.0
    GRID    7       5       1.0     2.0     0.0
    CQUAD4  10      1       1       2       5       4
    CQUAD4  11      1       2       3       6       5
    CTRIA3  12      1       4       5       7
    RBE2    20      7       123456  6
    PSHELL  1       2       1.5     2
    MAT1    2       70000.0         0.33
    ENDDATA
  BDF

  # One CQUAD4 of the laminate 7: two plies of the MAT8 material 3, at 0 and
  # 90 degrees, with its allowables.
  COMPOSITE_DECK = <<~BDF
    BEGIN BULK
    GRID    1               0.0     0.0     0.0
    GRID    2               1.0     0.0     0.0
    GRID    3               1.0     1.0     0.0
    GRID    4               0.0     1.0     0.0
    CQUAD4  10      7       1       2       3       4
    PCOMP   7                                                               +
    +       3       0.125   0.0     YES     3       0.125   90.0    YES
    MAT8    3       130000. 9000.   0.3     5000.                   1.6-9   +
    +                               1500.   1200.   50.     250.    70.
    ENDDATA
  BDF

  def self.write_small_deck(dir)
    path = File.join(dir, "small.bdf")
    File.write(path, SMALL_DECK)
    path
  end

  # The real solver files some tests read in place. The project cannot ship
  # them: they are looked for in the folder PELOMARIX_FIXTURES names (the one
  # that holds nastran/), else in shared/fixtures beside the project root or
  # beside one of its parents. nil when none is found.
  def self.root
    env = ENV["PELOMARIX_FIXTURES"]
    return (File.directory?(File.join(env, "nastran")) ? env : nil) if env && !env.empty?

    project = File.expand_path("../..", __dir__)
    (1..3).map { |k| File.join(project, *([".."] * k), "shared", "fixtures") }
          .find { |c| File.directory?(File.join(c, "nastran")) }
  end

  # The path of a file (or folder) below nastran/ of the real solver files;
  # when they are not found, a path that does not exist.
  def self.fixture(relative)
    # A folder named by PELOMARIX_FIXTURES is the only place looked at: with an
    # empty one the files are out of reach even where ../shared has them.
    env = ENV["PELOMARIX_FIXTURES"]
    return File.join(env, "nastran", relative) if env && !env.empty?

    base = root || File.expand_path("../../../shared/fixtures", __dir__)
    File.join(base, "nastran", relative)
  end

  SHELLS_BDF = "sol_101_elements/static_solid_shell_bar.bdf"
  SHELLS_OP2 = "sol_101_elements/static_solid_shell_bar.op2"

  # The solver's static model of solids, shells and bars with its results.
  def self.shell_model
    db = Pelomarix::NastranDb.new
    db.readBdf(fixture(SHELLS_BDF))
    db.readOp2(fixture(SHELLS_OP2), "Results")
    db
  end

  # Why a test reading these files cannot run, nil when it can.
  def self.missing(*relatives)
    absent = relatives.reject { |r| File.exist?(fixture(r)) }
    return nil if absent.empty?

    names = absent.map { |r| "nastran/#{r}" }.join(", ")
    (absent.size == 1 ? "the real solver file #{names} is missing" : "the real solver files #{names} are missing") +
      ": put them in " \
      "../shared/fixtures beside the project root, or set PELOMARIX_FIXTURES to the folder that " \
      "holds nastran/"
  end

  # In a test: skips it when one of the files is missing (fails it under
  # PELOMARIX_REQUIRE_FIXTURES=1, so that the continuous integration loses no
  # test silently). Each skip is appended to the file PELOMARIX_SKIPPED_LOG
  # names, where the check script counts them; each test that found its files
  # to the file PELOMARIX_FIXTURE_USERS_LOG names.
  def need_fixture(*relatives)
    why = ModelFixtures.missing(*relatives)
    unless why
      note_test("PELOMARIX_FIXTURE_USERS_LOG", relatives.map { |r| "nastran/#{r}" }.join(", "))
      return
    end

    flunk why if ENV["PELOMARIX_REQUIRE_FIXTURES"] == "1"
    note_test("PELOMARIX_SKIPPED_LOG", why)
    skip why
  end

  def note_test(variable, text)
    log = ENV[variable]
    File.open(log, "a") { |f| f.puts "#{self.class}##{name}: #{text}" } if log && !log.empty?
  end
end
