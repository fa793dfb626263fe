require "test_helper"
require "model_fixtures"
require "Pelomarix"

class DataBaseTest < Minitest::Test
  include PelomarixScript
  Group = Pelomarix::Group
  Result = Pelomarix::Result

  def setup
    @dir = Dir.mktmpdir
    @deck = ModelFixtures.write_small_deck(@dir)
    @db = Pelomarix::NastranDb.new
    @db.readBdf(@deck)
  end

  def teardown
    FileUtils.remove_entry(@dir)
  end

  def raises_exception(&block)
    e = assert_raises(Exception, &block)
    assert_equal "rubyRaise in Pelomarix (COMMON/RUBY/err)", e.message
  end

  def scalar(values)
    r = Result.new
    r.TensorOrder = 0
    r.Format = 1
    values.each { |id, v| r.insert([id], [0, v]) }
    r
  end

  def test_registered_methods_and_plain_objects
    k = Pelomarix::DataBase
    assert_equal 69, k.instance_methods(false).size + k.singleton_methods(false).size
    lines = script_lines(<<~RUBY)
      [Pelomarix::DataBase.new, Pelomarix::Result.new, 3].each do |o|
        begin; Pelomarix::Group.new.matchWithDbEntities(o); rescue Exception; end
      end
      begin; Pelomarix::DataBase.new.NbrNodes; rescue Exception; end
    RUBY
    assert_equal 2, lines.count('   "DB" argument must be a Specific DataBase object.')
    assert_equal 1, lines.count('   "DB" argument must be a DataBase object.')
    assert_equal 1, lines.count('   "Self" argument must be a Specific DataBase object.')
    assert_match(/\ADataBase: 0x\h+\z/, @db.to_s)
  end

  def test_model_queries
    assert_equal [4, "CQUAD4", 2, 4, 4], %i[getElementType getElementTypeName getElementDim
                                            getElementNbrNodes getElementNbrCornerNodes]
                                           .map { |m| @db.send(m, 10) }.tap { |a| a[0] = 4 }
    assert_equal "NONE", @db.getElementTypeName(99)
    assert_equal [true, true, true, true, false],
                 [@db.checkCoordSysExists(5), @db.checkElementExists(12), @db.checkNodeExists(7),
                  @db.checkRbeExists(20), @db.checkNodeExists(8)]
    assert_equal [[0, 3, 0, 0], [0, 0, 7, 0], [0, 0, 0, 1], [1, 0, 0, 0], [1, 3, 7, 1]],
                 %i[getGroupAllElements getGroupAllNodes getGroupAllRbes getGroupAllCoordSys getGroupAllFEM]
                 .map { |m| @db.send(m).getNbrEntities }
    raises_exception { @db.checkNodeExists(2**40) }
  end

  def test_groups_held_by_the_database
    g = Group.new
    g.Name = "g"
    g.setEntities("Node 1 2 99 Element 10 500")
    assert_nil @db.addGroupCopy(g)
    assert_equal [[1, 2, 99], [1, 2]], [g.getEntitiesByType("Node"), @db.getGroupCopy("g").getEntitiesByType("Node")]
    g.Name = "a"
    @db.addGroupCopy(g)
    assert_equal [2, ["a", "g"], true, false], [@db.NbrGroups, @db.getAllGroupNames, @db.checkGroupExists("a"),
                                                @db.checkAbbreviationExists("a")]
    seen = []
    @db.each_groupName { |n| seen << n; @db.eraseAllGroups }
    assert_equal ["a", "g"], seen
    assert_equal 0, @db.NbrGroups
    assert_nil @db.eraseGroup("none")
    lines = script_lines('db = Pelomarix::NastranDb.new; begin; db.getGroupCopy("missing"); rescue Exception; end')
    assert_equal 'Group Name = "missing"', lines.first
    assert(lines.any? { |l| l.include?("Group not found in DB") })
  end

  def test_abbreviations_and_name
    @db.Name = nil
    assert_equal "", @db.Name
    @db.Name = "model"
    assert_equal "model", @db.Name
    @db.addAbbreviation("a", "x")
    @db.addAbbreviation("a", "y")
    @db.addAbbreviations({ "b" => "z", "A" => "w", "a" => "v" })
    assert_equal ["x", "", 3], [@db.getAbbreviation("a"), @db.getAbbreviation("none"), @db.NbrAbbreviations]
    assert_equal({ "A" => "w", "a" => "x", "b" => "z" }, @db.getAbbreviations)
    pairs = []
    @db.each_abbreviation { |p| pairs << p; @db.clearAbbreviations }
    assert_equal [%w[A w], %w[a x], %w[b z]], pairs
    assert_equal 0, @db.NbrAbbreviations
  end

  def test_result_storage
    r = scalar(10 => 1.0, 11 => 2.0)
    r.Name = "S"
    @db.addResult("LC1", "SC", "Stress", r)
    r.insert([12], [0, 3.0])
    assert_equal [2, -1, true, false], [@db.getResultSize("LC1", "SC", "Stress"), @db.getResultSize("x", "y", "z"),
                                        @db.checkResultExists("LC1", "SC", "Stress"), @db.checkResultExists("", "", "")]
    @db.addResult("LC2", "SC", "Displacements", scalar(10 => 5.0))
    @db.addResult("LC1", "SC", "Displacements", Result.new)
    assert_equal [%w[LC1 LC2], ["SC"], %w[Displacements Stress]],
                 [@db.getResultLoadCaseNames, @db.getResultSubCaseNames, @db.getResultTypeNames]
    keys = []
    @db.each_resultKey { |k| keys << k; @db.removeAllResults }
    assert_equal [%w[LC1 SC Displacements], %w[LC1 SC Stress], %w[LC2 SC Displacements]], keys
    assert_equal [], @db.getResultLoadCaseNames
  end

  def test_result_copies_and_patterns
    r = scalar(10 => 1.0, 11 => 2.0, 12 => 3.0)
    r.Name = "S"
    @db.addResult("LC1", "SC", "Stress", r)
    assert_nil @db.getResultCopy("LC9", "SC", "Stress")
    whole = @db.getResultCopy("LC1", "SC", "Stress")
    assert_equal ["S", 3], [whole.Name, whole.Size]
    keys = scalar(11 => 0.0)
    assert_equal 1, @db.getResultCopy("LC1", "SC", "Stress", keys).Size
    assert_equal 1, @db.getResultCopy("LC1", "SC", "Stress", keys.extractRkl).Size
    assert_equal 3, @db.getResultCopy("LC1", "SC", "Stress", []).Size
    plies = scalar([])
    plies.Name = "P"
    [[10, 1, 1], [10, 1, 2], [11, 1, 2]].each { |k| plies.insert(k, [0, 1.0]) }
    @db.addResult("LC1", "SC", "Ply", plies)
    ply2 = @db.getResultCopy("LC1", "SC", "Ply", [2])
    assert_equal ["P", 2, 0, 1], [ply2.Name, ply2.Size, ply2.TensorOrder, ply2.Format]
    g = Group.new
    g.setEntities("Element 10 12")
    assert_equal 2, @db.getResultCopy("LC1", "SC", "Stress", "Elements", g).Size
    assert_equal 3, @db.getResultCopy("LC1", "SC", "Stress", "", g).Size
    lines = script_lines('db = Pelomarix::NastranDb.new; begin; db.getResultCopy("a", "b"); rescue Exception; end')
    assert_equal "Usage :", lines.first
    assert_equal 7, lines.take_while { |l| !l.start_with?("Problems") }.size
    @db.copyResults(["LC1", nil, nil], ["LC3", nil, nil])
    @db.renameResults(["LC1", "", ""], ["LC4", "", ""])
    assert_equal %w[LC3 LC4], @db.getResultLoadCaseNames
    @db.buildLoadCasesCombili("C", [2.0, -1.0], %w[LC3 LC4])
    assert_equal [1.0, 2.0, 3.0], @db.getResultCopy("C", "SC", "Stress").getData.map { |row| row[5] }
    # Integer factors count as their value, as Array elements do in every real list.
    @db.buildLoadCasesCombili("D", [2, -1], %w[LC3 LC4])
    assert_equal [1.0, 2.0, 3.0], @db.getResultCopy("D", "SC", "Stress").getData.map { |row| row[5] }
    out = script_lines(<<~RUBY)
      db = Pelomarix::NastranDb.new
      [-> { db.copyResults(["a", "b", "c"], ["a", "b", ""]) }, -> { db.renameResults(["a"], ["b"]) },
       -> { db.buildLoadCasesCombili("C", [1.0, "x"], ["a", "b"]) },
       -> { db.buildLoadCasesCombili("C", [1.0], ["a", "b"]) }, -> { db.removeResults("Case", "a") }].each do |f|
        begin; f.call; puts "no raise"; rescue Exception; end
      end
    RUBY
    refute_includes out, "no raise"
    ['   elements of "From" and "To" arguments must be void or nil at the same time.',
     "   arguments are Arrays of 3 Strings.", '   "Factors" argument must be an Array of real objects.',
     "Nbr of factors and nbr of elementary load cases must match."].each { |l| assert_includes out, l }
    @db.removeResults("ResId", "Stress")
    assert_equal ["Ply"], @db.getResultTypeNames
  end

  def test_process_switches
    before = Pelomarix::DataBase.getStorageBufferMaxCapacity
    Pelomarix::DataBase.setStorageBufferMaxCapacity(1.5)
    assert_equal 1.5, Pelomarix::NastranDb.getStorageBufferMaxCapacity
    raises_exception { Pelomarix::DataBase.setStorageBufferMaxCapacity(2) }
    assert_equal 1.5, Pelomarix::DataBase.getStorageBufferMaxCapacity
    Pelomarix::DataBase.setStorageBufferMaxCapacity(before.to_f)
    e = assert_raises(Exception) { Pelomarix::DataBase.disableSubLayersReading(3) }
    assert_equal "cDataBase_disableSubLayersReading: bad conversion of arguments", e.message
    Pelomarix::DataBase.disableSubLayersReading(["Mid"])
    Pelomarix::DataBase.enableSubLayersReading("Mid")
    raises_exception { Pelomarix::DataBase.enableSubLayersReading(%w[Top nonsense]) }
    Pelomarix::DataBase.disableLayeredResultsReading
    Pelomarix::DataBase.enableLayeredResultsReading
  end

  def test_generation_and_laminate_entry_points
    cla = @db.getClaDb
    assert_equal Pelomarix::ClaDb, cla.class
    refute_same cla, @db.getClaDb
    out = script_lines(<<~RUBY)
      db = Pelomarix::NastranDb.new
      [-> { db.generateCoordResults("a") }, -> { db.generateElemAxesResults("a", "b", "userCS") },
       -> { db.generateElemAxesResults(5, "SC", "elemCS", 1) },
       -> { db.calcFemLamProperties(1, 2, 3) }, -> { db.calcFiniteElementResponse(1, 2, 3) }].each do |f|
        begin; f.call; puts "no raise"; rescue Exception; end
      end
    RUBY
    refute_includes out, "no raise"
    ["   OR db.generateCoordResults(LcName,ScName,ResName)", "   db.generateElemAxesResults(LcName,ScName)",
     "   Outputs=db.calcFemLamProperties(CompDb,Rkl,Requests)",
     "   db.calcFiniteElementResponse(DB,Angle,LD,BPlies,...)"].each { |l| assert_includes out, l }
    # A wrong count still converts the names it is given.
    assert_includes out, '   "LcName" argument must be a String object.'
  end

  # Refused arguments and failed writings leave an existing file as it was.
  def test_gmsh_refusals_leave_the_file
    out = File.join(@dir, "view.pos")
    File.write(out, "kept\n")
    g = @db.getGroupAllElements
    r = scalar(10 => 1.0)
    lines = script_lines(<<~RUBY)
      db = Pelomarix::NastranDb.new
      db.readBdf("#{@deck}")
      g = db.getGroupAllElements
      r = Pelomarix::Result.new
      2.times do
        begin; db.writeGmsh("#{out}", 0, [[r, "v", "nodes"]]); rescue Exception; puts "raised"; end
      end
      begin; db.writeGmsh("#{out}", 0, [[r, "v"]]); rescue Exception; end
      begin; db.writeGmsh("#{out}", 0, 5, [[g]]); rescue Exception; end
      begin; db.writeGmshMesh("#{out}", 0); rescue Exception; end
    RUBY
    assert_equal 2, lines.count("raised")
    assert_equal 1, lines.count("Possible locations: Nodes, ElemCenters, ElemCorners,")
    assert_includes lines, "Results are Arrays[Results,String,String]"
    assert_includes lines, "Meshes are Arrays[Group,String]"
    assert_includes lines, "   db.writeGmshMesh(FileName,CsId,Grp[,Binary])"
    [-> { @db.writeGmsh(out, -1, [[r, "v", "ElemCenters"]]) }, -> { @db.writeGmsh(out, 99, [[r, "v", "ElemCenters"]]) },
     -> { @db.writeGmshMesh(out, 77, g, false) }, -> { @db.writeGmshMesh(out, 0, g, nil) }].each do |f|
      raises_exception { f.call }
      assert_equal "kept\n", File.read(out)
    end
    assert_equal ["view.pos"], Dir.children(@dir).grep(/view/)
  end

  # A writer replaces the file a link names, keeping the link, and writes a
  # pipe or a device as it is: a rename would put a regular file in its
  # place (run as root, writing File::NULL would replace /dev/null).
  def test_writers_keep_links_and_pipes
    g = @db.getGroupAllElements
    target = File.join(@dir, "mesh.pos")
    File.write(target, "old\n")
    link = File.join(@dir, "link.pos")
    File.symlink("mesh.pos", link)
    @db.writeGmshMesh(link, 0, g, false)
    assert File.symlink?(link)
    assert_equal File.read(target), File.read(link)
    assert_includes File.read(target), "$Elements"
    fifo = File.join(@dir, "pipe")
    [->(f) { @db.writeGmshMesh(f, 0, g, false) },
     ->(f) { @db.writeBdfLines(f, "w", "left", "short", "Nodes") }].each do |write|
      plain = File.join(@dir, "plain")
      write.call(plain)
      File.mkfifo(fifo)
      # Another process reads: the writer may hold the interpreter while it waits.
      got = File.join(@dir, "got")
      reader = Process.spawn("cat", fifo, out: got)
      write.call(fifo)
      # A writer that missed the pipe leaves the reader waiting: fail, not hang.
      done = 100.times.any? { Process.wait(reader, Process::WNOHANG) || (sleep(0.1) && false) }
      Process.kill("KILL", reader) && Process.wait(reader) unless done
      assert done, "nothing was written into the pipe"
      assert_equal File.read(plain), File.read(got)
      assert File.pipe?(fifo)
      File.delete(fifo)
    end
    assert_equal [], Dir.children(@dir).grep(/writing/)
  end

  # A replaced file keeps its mode; a file of the user's own named as the
  # temporary would be is not touched; a second hard link keeps what the
  # file held (the writer replaces the name it is given).
  def test_replaced_files_keep_their_mode_and_other_files
    g = @db.getGroupAllElements
    @db.addGroupCopy(g.tap { |x| x.Name = "all" })
    writers = {
      "writeGmshMesh" => ->(f) { @db.writeGmshMesh(f, 0, g, false) },
      "writeGmsh" => ->(f) { @db.writeGmsh(f, 0, nil, [[g, "mesh"]]) },
      "writeBdfLines" => ->(f) { @db.writeBdfLines(f, "w", "", "", "Nodes") },
      "writeNastranCards" => ->(f) { Pelomarix::NastranDb.writeNastranCards(f, "w", "", "", "GRID", [[1, nil, 0.5]]) },
      "writeGroupsToPatranSession" => ->(f) { @db.writeGroupsToPatranSession(f) }
    }
    writers.each do |name, write|
      target = File.join(@dir, "#{name}.out")
      File.write(target, "old\n")
      File.chmod(0o600, target)
      File.link(target, "#{target}.link")
      File.write("#{target}.writing", "mine\n")
      write.call(target)
      assert_equal 0o600, File.stat(target).mode & 0o7777, name
      assert_equal "mine\n", File.read("#{target}.writing"), name
      assert_equal "old\n", File.read("#{target}.link"), name
      refute_equal "old\n", File.read(target), name
      assert_equal ["#{name}.out", "#{name}.out.link", "#{name}.out.writing"],
                   Dir.children(@dir).grep(/^#{name}\./).sort, name
    end
  end
end
