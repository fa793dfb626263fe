require "test_helper"
require "Pelomarix"

class ResultObjectTest < Minitest::Test
  include PelomarixScript
  Result = Pelomarix::Result

  def test_fresh_result
    r = Result.new
    assert_equal ["", -1, -1, 0, 0, 0.0, 0.0, 0],
                 [r.Name, r.TensorOrder, r.Format, r.getIntId(0), r.getIntId(1),
                  r.getRealId(0), r.getRealId(1), r.Size]
    assert_equal [], r.getData
  end

  def test_general_data_round_trip
    r = Result.new
    assert_same r, (r.send(:Name=, "Stress"))
    r.Format = 7
    r.TensorOrder = -5
    r.setIntId(0, 12)
    r.setIntId(1, -3)
    r.setRealId(1, 0.1)
    assert_equal ["Stress", 7, -5, 12, -3], [r.Name, r.Format, r.TensorOrder, r.getIntId(0), r.getIntId(1)]
    assert_equal [0.1].pack("f").unpack1("f"), r.getRealId(1)
    r.Name = nil
    assert_equal "", r.Name
    # Written and read back as a text, a name ends at its first zero byte:
    # one that holds such a byte is refused, the name as it was.
    r.Name = "Stress"
    ["ab\0cd", "\0", "ab\0"].each do |name|
      assert_raises(Exception, name.inspect) { r.Name = name }
      assert_equal "Stress", r.Name
    end
    assert_includes script_lines('begin; Pelomarix::Result.new.Name = "a\\0b"; rescue Exception; end'),
                    "   result name holds a zero byte"
  end

  def test_registered_methods_and_arities
    arities = { "initialize" => 0, "clone" => 0, "Name=" => 1, "Name" => 0, "Format=" => 1, "Format" => 0,
                "TensorOrder=" => 1, "TensorOrder" => 0, "setIntId" => 2, "getIntId" => 1, "setRealId" => 2,
                "getRealId" => 1, "Size" => 0, "getData" => -1, "clearData" => 0, "insert" => 2,
                "insertRklVals" => 2, "setToCombili" => 2, "each" => -1, "each_key" => -1,
                "each_values" => -1, "toBlob" => 0, "fromBlob" => 1, "to_s" => 0 }
    arities.each do |name, arity|
      assert_equal arity, Result.instance_method(name).arity, name
      assert_equal Result, Result.instance_method(name).owner, name
    end
    assert_equal 0, Result.method(:new).arity
  end

  def test_new_takes_no_argument_and_subclasses_give_results
    assert_raises(ArgumentError) { Result.new(1) }
    sub = Class.new(Result)
    assert_equal Result, sub.new.class
    assert_raises(TypeError) { Result.allocate }
  end

  def test_clone_is_independent_and_clear_data_keeps_general_data
    r = Result.new
    r.Name = "A"
    r.setIntId(0, 4)
    r.insert([1, 2], [0, 1.5])
    c = r.clone
    c.clearData
    assert_equal 1, r.Size
    assert_equal 0, c.Size
    assert_equal ["A", 4], [c.Name, c.getIntId(0)]
    refute_equal r.to_s, c.to_s
    assert_match(/\AResult: 0x\h+\z/, r.to_s)
  end

  def test_failures_raise_exception_not_standard_error
    r = Result.new
    [-> { r.getIntId(2) }, -> { r.setRealId(-1, 1.0) }, -> { r.setRealId(0, 2) },
     -> { r.Format = 1.0 }, -> { r.Name = :sym }, -> { r.fromBlob(5) }].each do |call|
      e = assert_raises(Exception) { call.call }
      assert_equal Exception, e.class
      assert_equal "rubyRaise in Pelomarix (COMMON/RUBY/err)", e.message
    end
    assert_equal [0, 0.0], [r.getIntId(0), r.getRealId(0)]
  end

  def test_blob_round_trip_keeps_every_byte
    r = Result.new
    r.Name = "Blob"
    r.TensorOrder = 1
    r.Format = 1
    r.setIntId(1, 9)
    r.setRealId(0, 2.5)
    r.insert([1, 2, "Z1", "Top"], ["elemCS", 0.0, 256.0, 1.0])
    r.insert([3], [5, 0.0, 0.0, 0.0])
    blob = r.toBlob
    assert blob.include?("\0")
    copy = Result.new
    copy.fromBlob(blob)
    assert_equal [r.Name, r.TensorOrder, r.Format, r.getIntId(1), r.getRealId(0), r.getData],
                 [copy.Name, copy.TensorOrder, copy.Format, copy.getIntId(1), copy.getRealId(0), copy.getData]
  end

  def test_bad_blob_leaves_result_unchanged
    r = Result.new
    r.insert([1], [0, 1.0])
    assert_raises(Exception) { r.fromBlob(5) }
    assert_equal 1, r.Size
  end

  def test_printed_lines_of_two_bad_arguments
    lines = script_lines(<<~RUBY)
      begin
        Pelomarix::Result.new.setIntId(1.5, "x")
      rescue => e
        puts "standard"
      rescue Exception => e
        puts e.message
      end
    RUBY
    assert_equal ["Error in function cResult_setIntId :",
                  '   "Index" argument must be an Integer object.',
                  "Error in function cResult_setIntId :",
                  '   "Arg" argument must be an Integer object.',
                  "Problems detected in cResult_setIntId",
                  "Error caught in :  COMMON/RUBY/arguments:N",
                  "   in function :  args::checkErrOk",
                  "   with message :  ",
                  "   error type :  unknown",
                  "Error caught in :  COMMON/RUBY/result_wrapper:N",
                  "   in function :  cResult_setIntId",
                  "   with message :  ",
                  "rubyRaise in Pelomarix (COMMON/RUBY/err)"], lines
  end

  def test_printed_lines_of_a_library_failure
    lines = script_lines(<<~RUBY)
      begin
        Pelomarix::Result.new.getIntId(2)
      rescue Exception => e
        puts e.message
      end
    RUBY
    assert_equal "   invlid index", lines[1]
    assert_equal ["Error caught in :  COMMON/RUBY/result_wrapper:N",
                  "   in function :  cResult_getIntId",
                  "   with message :  ",
                  "rubyRaise in Pelomarix (COMMON/RUBY/err)"], lines[-4..]
  end
end

class ResultEntriesTest < Minitest::Test
  include PelomarixScript
  Result = Pelomarix::Result

  def one_entry
    r = Result.new
    r.insert([12, 3], [0, 1.5])
    r
  end

  def test_id_type_words
    [[[], [12, 3, "NONE", "NONE", 0, 1.5]],
     [["int"] * 5, [12, 3, -999, 0, 0, 1.5]],
     [%w[string string], ["elem 12", "node 3", "NONE", "NONE", 0, 1.5]],
     [[nil, "", "", "int", "string"], [12, 3, "NONE", 0, "0", 1.5]]].each do |words, row|
      assert_equal [row], one_entry.getData(*words), words.inspect
    end
    # A misspelt word is refused, whichever method and field it is given to,
    # with the words allowed.
    calls = [['r.getData("INT")', "INT", "ElemIdType"], ['r.getData("int", "int", "int", "int", "foo")', "foo", "CsIdType"],
             ['r.each(nil, "Int") { }', "Int", "NodeIdType"], ['r.each_key("int", "", "strings") { }', "strings", "LayerIdType"],
             ['r.each_values("INT") { }', "INT", "CsIdType"],
             ['Pelomarix::ResKeyList.new.getData("int", "int", "int", "String")', "String", "SubLayerIdType"],
             ['Pelomarix::ResKeyList.new.each_key(" int") { }', " int", "ElemIdType"]]
    lines = script_lines(<<~RUBY)
      r = Pelomarix::Result.new
      r.insert([12, 3], [0, 1.5])
      #{calls.map { |code, _, _| "begin; #{code}; puts 'returned'; rescue Exception; puts 'raised'; end" }.join("\n")}
    RUBY
    assert_equal ["raised"] * calls.size, lines.grep(/\A(raised|returned)\z/)
    calls.each do |_, word, field|
      want = %(   invalid id-type word "#{word}" for #{field}: the words are "int" and "string" (nil or "" for the default))
      assert_includes lines, want
    end
    r = Result.new
    r.insert([-999, 7, 4, "Bottom"], ["elemCS", 1.0, 2.0])
    r.insert([-5], [-4, 3.0])
    assert_equal [["NONE", 7, 4, "Bottom", "elemCS", 1.0, 2.0], ["elem -5", "NONE", "NONE", "NONE", "plyCS", 3.0]],
                 r.getData
    assert_equal [["NONE", "node 7", "layer 4", 101, -1, 1.0, 2.0]],
                 r.getData("string", "string", "string", "int", "int").select { |row| row[0] == "NONE" }
  end

  def test_iterators_yield_new_arrays_in_key_order
    r = Result.new
    r.insert([2], [-1, 1.0, 2.0])
    r.insert([1], [0, 3.0])
    seen = []
    assert_nil(r.each { |k, v| seen << [k.dup, v.dup]; k << :changed; v.clear })
    assert_equal [[[1, "NONE", "NONE", "NONE"], [0, 3.0]], [[2, "NONE", "NONE", "NONE"], ["elemCS", 1.0, 2.0]]], seen
    keys = []
    r.each_key("string") { |k| keys << k }
    assert_equal [["elem 1", "NONE", "NONE", "NONE"], ["elem 2", "NONE", "NONE", "NONE"]], keys
    vals = []
    r.each_values("int") { |v| vals << v }
    assert_equal [[0, 3.0], [-1, 1.0, 2.0]], vals
  end

  def test_iterators_without_block_and_non_local_exits
    assert_nil Result.new.each
    assert_nil Result.new.each_values
    r = one_entry
    r.insert([13], [0, 2.0])
    assert_raises(LocalJumpError) { r.each_key }
    assert_equal 42, (r.each { break 42 })
    assert_raises(ZeroDivisionError) { r.each_values { 1 / 0 } }
    assert_equal :thrown, catch(:done) { r.each { throw :done, :thrown } }
    assert_equal 2, r.Size
  end

  def test_block_that_changes_the_result
    r = Result.new
    (1..5).each { |i| r.insert([i], [0, i.to_f]) }
    seen = []
    r.each_key("int") { |k| seen << k[0]; r.clearData if k[0] == 2 }
    assert_equal [1, 2], seen
    (1..5).each { |i| r.insert([i], [0, i.to_f]) }
    seen = []
    r.each_values { |v| seen << v[1]; r.insert([100 + seen.size], [0, 0.0]) }
    assert_equal [1.0, 2.0, 3.0, 4.0, 5.0], seen
    blob = r.toBlob
    count = 0
    r.each { r.fromBlob(blob); count += 1 }
    assert_equal 10, count
    # Entries added between the one yielded and the next are passed over.
    seen = []
    r.each_key("int", "int") { |k| seen << k[0, 2]; r.insert([k[0], 7], [0, 0.0]) if k[1] == -999 }
    assert_equal (1..5).map { |i| [i, -999] } + (101..105).map { |i| [i, -999] }, seen
    assert_equal 20, r.Size
  end

  def test_get_data_gives_new_strings
    r = Result.new
    (1..3).each { |i| r.insert([i], [0, i.to_f]) }
    rows = r.getData
    rows[0][1] << "x"
    assert_equal ["NONEx", "NONE", "NONE"], rows.map { |row| row[1] }
    refute rows[1][2].frozen?
  end

  # getData holds the collector off while it builds the rows of a big result
  # or key list: the rows are the same, the rows and their Strings outlive the
  # collections that follow, and the collector's state comes back as the
  # script left it, also when a name fails half-way.
  def test_big_get_data_and_the_collector
    n = 30_000
    r = Result.new
    rkl = Pelomarix::ResKeyList.new
    (1..n).each { |i| r.insert([i], [0, i.to_f]); rkl.insert([i, 2]) }
    rows = r.getData
    keys = rkl.getData
    refute GC.enable, "collector left disabled"
    GC.start
    assert_equal (1..n).map { |i| [i, "NONE", "NONE", "NONE", 0, i.to_f] }, rows
    assert_equal (1..n).map { |i| [i, 2, "NONE", "NONE"] }, keys
    GC.disable
    begin
      r.getData
      assert GC.enable, "collector enabled against the script"
    ensure
      GC.enable
    end
    lines = script_lines(<<~RUBY)
      r = Pelomarix::Result.new
      (1..#{n}).each { |i| r.insert([i], [0, 1.0]) }
      r.insert([#{n + 1}, -7], [0, 1.0])
      begin
        r.getData
      rescue Exception
        puts "raised, collector disabled: \#{GC.enable}"
      end
    RUBY
    assert_equal "raised, collector disabled: false", lines.last
  end

  def test_too_many_words
    [["getData", 6, 5], ["each", 6, 5], ["each_key", 5, 4], ["each_values", 2, 1]].each do |meth, n, max|
      lines = script_lines(<<~RUBY)
        begin
          Pelomarix::Result.new.#{meth}(*(["int"] * #{n})) { }
        rescue Exception
          puts "raised"
        end
      RUBY
      assert_equal ["Error in function cResult_#{meth} :", "   expected between 0 and #{max} arguments.",
                    "Problems detected in cResult_#{meth}"], lines[0, 3]
      assert_equal "raised", lines.last
    end
    e = assert_raises(Exception) { Result.new.getData(:int) }
    assert_equal Exception, e.class
  end

  def test_insert_key_forms
    r = Result.new
    r.insert([nil, 3], [0, 1.0])
    r.insert([1, "CbeamSt1", "Z0", "Top"], [0, 1.0])
    r.insert([2, 5, 7, 50], [0, 1.0])
    assert_equal [[-999, 3, -999, 0], [1, -101, -100, 103], [2, 5, 7, 50]],
                 r.getData(*["int"] * 4).map { |row| row[0, 4] }
    r.insert([2, 5, 7, 50], ["lamCS", 9.0])
    assert_equal 3, r.Size
    assert_equal ["lamCS", 9.0], r.getData.last[4..]
  end

  def test_insert_refusals_leave_result_unchanged
    r = one_entry
    cases = [[[1, 2, 3, 4, 5], [0, 1.0], "   Key argument must have between 1 and 4 elements"],
     [[1], [0, 1.0, "x"], '   "Component 1" argument must be a Real object.'],
     [[1], [0, 1, 2], '   "Component 0" argument must be a Real object.'],
     [[1, 2, 3, 300], [0, 1.0], '   "SubLayerId" argument must be an Integer in [0:255] object.'],
     [[1, 2, 3, 200], [0, 1.0], '   "SubLayerId" argument must be an Integer in [0:255] object.'],
     [[2**40], [0, 1.0], '   "ElemId" argument must be an Integer object.'],
     [[2**70], [0, 1.0], '   "ElemId" argument must be an Integer object.'],
     [["12"], [0, 1.0], '   "ElemId" argument must be an Integer object.'],
     [[1.0], [0, 1.0], '   "ElemId" argument must be an Integer object.'],
     [[1, 2.0], [0, 1.0], '   "NodeId" argument must be an Integer object.'],
     # A text that names no layer would file the entry under "NONE".
     [[1, 2, "z0"], [0, 1.0], '   "z0" is no layer name.'],
     [[1, 2, "Z0 "], [0, 1.0], '   "Z0 " is no layer name.'],
     [[1, 2, ""], [0, 1.0], '   "" is no layer name.'],
     [[1, 2, "layer 0"], [0, 1.0], '   "layer 0" is no layer name.'],
     [[1, 2, "Z0", "top"], [0, 1.0], '   "top" is no sub-layer name.'],
     [[1], [1.5, 1.0], '   "CsId" argument must be a Real object.'.sub("a Real", "an Integer")],
     [[1], [], "   Values argument must be an Array of at least one element"]]
    script = cases.map do |key, values, _|
      "puts '--- case'; begin; Pelomarix::Result.new.insert(#{key.inspect}, #{values.inspect}); rescue Exception; end"
    end
    outputs = script_lines(script.join("\n")).slice_before("--- case").to_a
    cases.zip(outputs).each do |(key, values, line), out|
      assert_raises(Exception) { r.insert(key, values) }
      assert_includes out, line, [key, values].inspect
    end
    # A key or values that are no Array fail through the frame alone.
    [["5", "[0, 1.0]"], ["[1]", "1.0"]].each do |key, values|
      lines = script_lines("begin; Pelomarix::Result.new.insert(#{key}, #{values}); rescue Exception; puts 'raised'; end")
      assert_equal ["Problems detected in cResult_insert", "raised"], [lines.first, lines.last], values
    end
    assert_raises(Exception) { r.insert([1, 2, 3, "top"], [0, 1.0]) }
    assert_raises(Exception) { r.insert([1], ["someCS", 1.0]) }
    assert_equal [[12, 3, "NONE", "NONE", 0, 1.5]], r.getData
  end

  def test_insert_rkl_vals_from_a_result
    keys = Result.new
    keys.insert([1], [0, 0.0])
    keys.insert([2, 3], [0, 0.0])
    r = Result.new
    r.insertRklVals(keys, ["elemCS", 4.0])
    assert_equal [[1, "NONE", "NONE", "NONE", "elemCS", 4.0], [2, 3, "NONE", "NONE", "elemCS", 4.0]], r.getData
    lines = script_lines("begin; Pelomarix::Result.new.insertRklVals(5, [0, 1.0]); rescue Exception; puts 'raised'; end")
    assert_equal ["Error in cResult_insertRklVals:",
                  "   invalid first argument (must be ResKeyList or Result object).",
                  "Problems detected in cResult_insertRklVals"], lines[0, 3]
    assert_equal "raised", lines.last
  end

  def test_set_to_combili
    a = Result.new
    a.TensorOrder = 0
    a.Format = 1
    a.insert([1], [0, 1.0])
    b = a.clone
    b.insert([1], [0, 2.0])
    s = Result.new
    s.setToCombili([1.0, 2.0], [a, b])
    assert_equal [[1, "NONE", "NONE", "NONE", 0, 5.0]], s.getData
    s.setToCombili([Complex(2.0, 1.0)], [a])
    vals = []
    s.each_values { |v| vals << v }
    assert_equal [[0, 2.0, 1.0]], vals.map { |v| [v[0]] + v[1..].map { |x| x.round(5) } }
    assert_raises(Exception) { s.setToCombili([1.0, 2.0], [a]) }
    lines = script_lines("begin; Pelomarix::Result.new.setToCombili('x', []); rescue Exception; end")
    assert_equal ["Error in cResult_setToCombili:", "   invalid Factors argument type."], lines[0, 2]
    lines = script_lines("r = Pelomarix::Result.new; begin; r.setToCombili([1.0], [r, 3]); rescue Exception; end")
    assert_equal ["Error in function cResult_setToCombili :", "   ResArgs argument must be an Array of Result objects."], lines[0, 2]
  end
end
