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

  def self.write_small_deck(dir)
    path = File.join(dir, "small.bdf")
    File.write(path, SMALL_DECK)
    path
  end

  # The path of a shared fixture: shared/fixtures/nastran beside the project
  # root, or beside one of its parents.
  def self.fixture(relative)
    root = File.expand_path("../..", __dir__)
    candidates = (1..3).map { |k| File.join(root, *([".."] * k), "shared", "fixtures", "nastran", relative) }
    candidates.find { |c| File.exist?(c) } || candidates.first
  end
end
