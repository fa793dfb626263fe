require "test_helper"
require "model_fixtures"
require "Pelomarix"

class UlmekTest < Minitest::Test
  include PelomarixScript
  Ulmek = Pelomarix::Ulmek
  Result = Pelomarix::Result

  def scalar(entries)
    r = Result.new
    r.TensorOrder = 0
    r.Format = 1
    entries.each { |id, v| r.insert([id], [0, v]) }
    r
  end

  def values(r) = r.getData.map { |row| row[5..] }.flatten

  def failing_lines(code)
    out = script_lines(code)
    refute_includes out, "no raise"
    out
  end

  def test_registered_functions
    common = %i[openMsgOutputFile closeMsgOutputFile writeAboutInformation writeMsgOutputLine setVerbosityLevel
                getVerbosityLevel convertBlob readGroupsFromPatranSession writeGroupsToPatranSession opAdd opSub
                opMul opDiv vectProduct sumVectProduct mergeKeepFirst merge mergeKeepLast pow min max cmp exp log
                exp10 log10 sqrt inv sgn sq abs]
    assert_equal 31, common.size
    assert_equal [], common - Ulmek.singleton_methods
    assert_equal(-1, Ulmek.method(:openMsgOutputFile).arity)
    assert_equal 2, Ulmek.method(:merge).arity
  end

  def test_result_functions
    s = scalar(1 => 2.0, 2 => -4.0)
    assert_equal [-1.0, 5.0], values(Ulmek.opSub(1.0, s))
    assert_equal [4.0, -8.0], values(Ulmek.opAdd(s, s))
    assert_equal [2.0, -4.0], values(s)
    assert_equal [0.5, -0.25], values(Ulmek.opDiv(1.0, s))
    assert_equal values(Ulmek.merge(s, scalar(3 => 1.0))), values(Ulmek.mergeKeepFirst(s, scalar(3 => 1.0)))
    assert_equal [9.0, -4.0], values(Ulmek.mergeKeepLast(s, scalar(1 => 9.0)))
    assert_equal [4.0, 16.0], values(Ulmek.pow(s, 2.0))
    assert_equal [0.0, -4.0], values(Ulmek.min(0.0, s))
    assert_equal [2.0, 0.0], values(Ulmek.max(s, 0.0))
    assert_equal [-1.0, 1.0], values(Ulmek.cmp(s, scalar(1 => 3.0, 2 => -5.0)))
    assert_equal [1.4142135, 0.0], values(Ulmek.sqrt(s)).map { |x| x.round(7) }
    assert_equal [1.0, -1.0], values(Ulmek.sgn(s))
    assert_equal [4.0, 16.0], values(Ulmek.sq(s))
    v = Result.new
    v.TensorOrder = 1
    v.Format = 1
    v.insert([1], [0, 3.0, 4.0, 0.0])
    w = v.clone
    w.clearData
    w.insert([1], [0, 0.0, 0.0, 1.0])
    assert_equal [25.0], values(Ulmek.sq(v))
    assert_equal [5.0], values(Ulmek.abs(v))
    assert_equal [4.0, -3.0, 0.0], values(Ulmek.vectProduct(v, w))
    t = Result.new
    t.TensorOrder = 2
    t.Format = 1
    t.insert([1], [0, 2.0, 3.0, 4.0, 0.0, 0.0, 0.0])
    assert_equal [24.0], values(Ulmek.abs(t))
    assert_equal [14.0], values(Ulmek.opMul([2.0, 2.0, 2.0], v))
  end

  def test_refusals
    out = failing_lines(<<~RUBY)
      s = Pelomarix::Result.new
      u = Pelomarix::Ulmek
      [-> { u.opSub(1, s) }, -> { u.opAdd("x", s) }, -> { u.pow(1.0, s) }, -> { u.pow(s, "2") },
       -> { u.min(1.0, 2.0) }, -> { u.exp(3) }, -> { t = Pelomarix::Result.new; t.TensorOrder = 2; u.sq(t) }]
        .each { |f| begin; f.call; puts "no raise"; rescue Exception; end }
    RUBY
    assert_equal 2, out.count('   invalid "First" argument.')
    assert_includes out, '   invalid "Second" argument.'
    assert_includes out, "   invalid arguments."
    assert_includes out, '   "Res" argument must be a Result object.'
    assert_includes out, "   invalid tensor order"
  end

  def test_messages_verbosity_and_blobs
    Dir.mktmpdir do |dir|
      file = File.join(dir, "msg.txt")
      File.write(file, "old\n")
      lines = script_lines(<<~RUBY)
        u = Pelomarix::Ulmek
        u.openMsgOutputFile("#{file}", "w+")
        u.writeMsgOutputLine("in the file")
        u.writeMsgOutputLine(nil)
        begin; Pelomarix::Result.new.getIntId(5); rescue Exception; end
        u.closeMsgOutputFile
        u.writeMsgOutputLine("on the console")
        begin; u.closeMsgOutputFile; rescue Exception; puts "raised"; end
        begin; u.openMsgOutputFile; rescue Exception; end
        begin; u.openMsgOutputFile("#{file}", "a"); rescue Exception; end
        u.setVerbosityLevel(-3)
        p u.getVerbosityLevel
        begin; u.setVerbosityLevel(1.0); rescue Exception; end
        p u.getVerbosityLevel
      RUBY
      text = File.read(file).lines.map(&:chomp)
      assert_equal ["old", "in the file", ""], text.first(3)
      assert(text.any? { |l| l.include?("cResult_getIntId") })
      assert_includes lines, "on the console"
      assert_includes lines, "raised"
      assert_includes lines, "   OR Ulmek.openMsgOutputFile(FileName,Mode)"
      assert_includes lines, "mode = a"
      assert_equal 2, lines.count("-3")
    end
    r = Result.new
    r.Name = "R"
    r.insert([1], [0, 2.5])
    back = Ulmek.convertBlob(r.toBlob)
    assert_equal [Result, "R", [2.5]], [back.class, back.Name, values(back)]
    assert_nil Ulmek.convertBlob([1, 12345].pack("l<l<") + "X".ljust(40, "\0") + [4, 1, 2].pack("l<3"))
    assert_raises(Exception) { Ulmek.convertBlob("x" * 59) }
    assert_raises(Exception) { Ulmek.convertBlob(42) }
  end

  # A message file that takes no data: the failed write is reported, and the
  # line that found no room, like the messages after it, goes to the console.
  def test_a_message_file_that_takes_no_data
    skip "no /dev/full" unless File.exist?("/dev/full")
    lines = script_lines(<<~RUBY)
      u = Pelomarix::Ulmek
      u.openMsgOutputFile("/dev/full")
      begin; u.writeMsgOutputLine("a line that finds no room"); puts "no raise"; rescue Exception; puts "raised"; end
      u.writeMsgOutputLine("on the console")
    RUBY
    assert_includes lines, "raised"
    # The failure is raised under the method's own function text.
    assert(lines.any? { |l| l.start_with?("Error in function mUlmek_writeMsgOutputLine (COMMON/util/cStdMsg:") })
    assert_includes lines, "a line that finds no room"
    assert_includes lines, "on the console"
  end

  def test_patran_sessions
    Dir.mktmpdir do |dir|
      file = File.join(dir, "groups.ses")
      g1 = Pelomarix::Group.new
      g1.Name = "own1"
      g1.setEntities("Node 1:3 Element 10")
      g2 = Pelomarix::Group.new
      g2.setEntities("Node 7 99")
      Ulmek.writeGroupsToPatranSession(file, { "z" => g1, "m" => g2 })
      read = Ulmek.readGroupsFromPatranSession(file)
      assert_equal %w[m z], read.keys
      assert_equal [[1, 2, 3], [10]], [read["z"].getEntitiesByType("Node"), read["z"].getEntitiesByType("Element")]
      assert_equal "own1", g1.Name
      db = Pelomarix::NastranDb.new
      db.readBdf(ModelFixtures.write_small_deck(dir))
      assert_equal [7], Ulmek.readGroupsFromPatranSession(file, db)["m"].getEntitiesByType("Node")
      Ulmek.writeGroupsToPatranSession(file, [g2, g1])
      assert_equal ["", "own1"].sort, Ulmek.readGroupsFromPatranSession(file).keys.sort
      db.readGroupsFromPatranSession(file)
      assert_equal ["own1"], db.getAllGroupNames.reject(&:empty?)
      db.writeGroupsToPatranSession(File.join(dir, "db.ses"))
      assert File.exist?(File.join(dir, "db.ses"))
      lines = script_lines('begin; Pelomarix::Ulmek.writeGroupsToPatranSession("x", "g"); rescue Exception; end')
      assert_equal ["Error in function mUlmek_writeGroupsToPatranSession :",
                    '   "Groups" argument must be a Hash(String,Group) object,', "   or an Array(Group) object."],
                   lines.first(3)
    end
  end
end
